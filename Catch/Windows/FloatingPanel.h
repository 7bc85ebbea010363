#pragma once

#include <QRect>
#include <QRegion>
#include <QWidget>
#include <optional>

namespace Catch {

// A transparent window of a fixed size that floats above other windows on
// every desktop, never takes the keyboard focus, and takes the mouse only
// inside its mouse region: everywhere else clicks, scrolls and drops reach
// the windows below. Off screen it waits mapped at a parking place. The
// catchers' panels are made of it.
class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    // The panel takes the content at its own size.
    FloatingPanel(QWidget* content, const QSize& size);

    QWidget* content() const { return m_content; }

    // Maps the window once, out of sight. Mapping a window costs the X
    // server a round trip that a busy drag can stretch to several frames;
    // a mapped panel comes on screen with one move. Its content is not
    // painted until the panel first comes on screen.
    void prepare();
    // Where the panel goes when it comes on screen (desktop coordinates,
    // logical pixels); moves it at once when it is there already.
    void place(const QRectF& frame);
    QRect placed() const { return m_frame; }
    // Shows it above everything, without making the program active.
    void orderFront();
    // Takes it off the screen (to its parking place when prepared).
    void orderOut();
    bool isOrderedIn() const { return m_orderedIn; }

    // Far off every screen, even at three device pixels a point.
    static constexpr QPoint parking{-10000, -10000};

    // Where the panel takes the mouse, in its own coordinates; an empty
    // rectangle lets everything through. Written only when it changes.
    void setMouseRegion(const QRect& region);
    QRect mouseRegion() const { return m_region; }
    bool takesMouse() const { return !m_region.isEmpty(); }

    // The part of the panel that shows at all, for a desktop that cannot
    // show see-through windows; none shows the whole (see-through) panel.
    void setVisibleShape(const std::optional<QRegion>& shape);
    const std::optional<QRegion>& visibleShape() const { return m_shape; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyRegion();

    QWidget* m_content;
    QRect m_region;
    QRect m_frame;
    bool m_orderedIn = false;
    std::optional<QRegion> m_shape;
};

} // namespace Catch
