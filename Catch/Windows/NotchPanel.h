#pragma once

#include <QRect>
#include <QWidget>

namespace Catch {

class NotchDropView;

// The large transparent window at the top centre of a screen in which the
// island is drawn. It floats above other windows on every desktop, never
// takes the keyboard focus, and takes the mouse only inside its mouse region:
// everywhere else clicks, scrolls and drops reach the windows below.
class NotchPanel : public QWidget {
    Q_OBJECT
public:
    // The panel takes the drop view as its content, at the panel's size.
    explicit NotchPanel(NotchDropView* content);

    NotchDropView* dropView() const { return m_content; }

    // Moves the panel (desktop coordinates, logical pixels) without drawing.
    void place(const QRectF& frame);
    // Shows it above everything, without making the program active.
    void orderFront();
    void orderOut();

    // Where the panel takes the mouse, in its own coordinates; an empty
    // rectangle lets everything through. Written only when it changes.
    void setMouseRegion(const QRect& region);
    QRect mouseRegion() const { return m_region; }
    bool takesMouse() const { return !m_region.isEmpty(); }

signals:
    // The panel's content was drawn.
    void painted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyRegion();

    NotchDropView* m_content;
    QRect m_region;
};

} // namespace Catch
