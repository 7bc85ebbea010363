#include "Platform/Capture/PickerWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Platform {

PickerWindow::PickerWindow(const FrozenScreen& screen, Art art, QList<QRectF> windows, qreal minimum)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint | Qt::Tool)
    , m_picture(screen.picture)
    , m_art(art ? std::move(art) : Art(&PickerWindow::plainArt))
    , m_windows(std::move(windows))
    , m_minimum(minimum)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(screen.frame);
}

void PickerWindow::setCursorPoint(std::optional<QPointF> point)
{
    m_state.cursor = point ? std::optional<QPointF>(clamped(*point)) : std::nullopt;
    m_state.window = (point && !m_origin) ? windowAt(*m_state.cursor) : std::nullopt;
    update();
}

QPointF PickerWindow::clamped(const QPointF& point) const
{
    return {std::clamp<qreal>(point.x(), 0, width()), std::clamp<qreal>(point.y(), 0, height())};
}

std::optional<QRectF> PickerWindow::windowAt(const QPointF& point) const
{
    for (const QRectF& frame : m_windows) {
        if (frame.contains(point))
            return frame.intersected(QRectF(rect()));
    }
    return std::nullopt;
}

void PickerWindow::finish(std::optional<QRect> rect)
{
    m_origin.reset();
    // A copy: the picker clears onFinish while ending.
    if (const auto callback = onFinish)
        callback(rect);
}

void PickerWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(QRectF(rect()), m_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    m_art(painter, QSizeF(size()), m_state);
}

void PickerWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        finish(std::nullopt);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = clamped(event->position());
    m_origin = p;
    m_state.selection = QRectF(p.x(), p.y(), 0, 0);
    update();
}

void PickerWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = clamped(event->position());
    m_state.cursor = p;
    if (m_origin) {
        const QPointF o = *m_origin;
        m_state.selection = QRectF(std::min(p.x(), o.x()), std::min(p.y(), o.y()), std::abs(p.x() - o.x()),
                                   std::abs(p.y() - o.y()));
        m_state.window.reset();
    } else {
        m_state.window = windowAt(p);
    }
    update();
}

void PickerWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_origin)
        return;
    const std::optional<QRectF> selection = m_state.selection;
    const QPointF at = *m_origin;
    if (selection && selection->width() >= m_minimum && selection->height() >= m_minimum) {
        finish(selection->toAlignedRect());
        return;
    }
    if (const std::optional<QRectF> window = windowAt(at)) {
        finish(window->toAlignedRect());
        return;
    }
    finish(std::nullopt);
}

void PickerWindow::keyPressEvent(QKeyEvent* event)
{
    // Other keys are swallowed: nothing behind a frozen screen should get them.
    if (event->key() == Qt::Key_Escape)
        finish(std::nullopt);
}

void PickerWindow::enterEvent(QEnterEvent* event) { setCursorPoint(event->position()); }

void PickerWindow::leaveEvent(QEvent*) { setCursorPoint(std::nullopt); }

void PickerWindow::plainArt(QPainter& painter, const QSizeF& size, const State& state)
{
    const std::optional<QRectF> hole = state.selection ? state.selection : state.window;
    QPainterPath dim;
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(QRectF(QPointF(0, 0), size));
    if (hole)
        dim.addRect(*hole);
    painter.fillPath(dim, QColor(0, 0, 0, 72));
    if (hole) {
        painter.setPen(QPen(QColor(255, 255, 255), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(hole->adjusted(-0.5, -0.5, 0.5, 0.5));
    }
}

} // namespace Platform
