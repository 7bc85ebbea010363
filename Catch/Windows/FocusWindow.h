#pragma once

#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

namespace Catch {

// The soft focus behind the open island: a borderless window at the top
// centre of the screen that darkens the desktop most under the notch, fading
// to nothing at the edge of a circle. It never takes the mouse, and it sits
// one step below the panel.
class FocusWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize size{1400, 720};

    FocusWindow();

    // Puts it at the top centre of a screen (desktop coordinates).
    void place(const QRectF& screen);
    void orderFront();
    void orderOut();
    // Fades in over 0.3 s or out over 0.2 s.
    void fade(bool in);
    double targetOpacity() const { return m_target; }

    // The darkening as a picture of the given size: black at 75 % under the
    // notch (170 points below the top), 35 % at 0.45 of the radius, none at
    // the circle's edge; the radius is half the smaller of 1.6 × the height
    // and the width.
    static QImage shade(const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation m_fade;
    double m_target = 0;
};

} // namespace Catch
