#pragma once

#include "Platform/Capture/FrozenScreen.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace Platform {

// One screen of the area picker: a frameless window over the whole screen
// that shows the screen's frozen picture and lets the user drag out a
// rectangle (or, when it knows the windows, click one). Its coordinates are
// the screen's, origin top left; every mouse point is held inside the window,
// so a drag stops at the screen's edge.
class PickerWindow : public QWidget {
    Q_OBJECT
public:
    struct State {
        std::optional<QRectF> selection;  // being dragged; none before the first press
        std::optional<QPointF> cursor;    // the pointer while it is over this screen
        std::optional<QRectF> window;     // the window under the pointer, when picking windows
    };
    // Draws over the frozen picture, on a canvas of the window's size.
    using Art = std::function<void(QPainter&, const QSizeF& size, const State& state)>;

    // windows: frames in this window's coordinates, top-most first; empty
    // when only areas are picked. A selection smaller than minimum on either
    // side is a click.
    PickerWindow(const FrozenScreen& screen, Art art, QList<QRectF> windows, qreal minimum);

    // Called once per gesture with the chosen rectangle made whole outwards,
    // or with nothing for a click, a right click or Escape.
    std::function<void(std::optional<QRect>)> onFinish;

    const State& state() const { return m_state; }
    void setCursorPoint(std::optional<QPointF> point);

    // The picker's plain drawing: the screen dimmed except for the selection
    // (or the window under the pointer), outlined in white.
    static void plainArt(QPainter& painter, const QSizeF& size, const State& state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointF clamped(const QPointF& point) const;
    std::optional<QRectF> windowAt(const QPointF& point) const;
    void finish(std::optional<QRect> rect);

    QImage m_picture;
    Art m_art;
    QList<QRectF> m_windows;
    qreal m_minimum;
    State m_state;
    std::optional<QPointF> m_origin;
};

} // namespace Platform
