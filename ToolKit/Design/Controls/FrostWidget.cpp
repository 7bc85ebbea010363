#include "ToolKit/Design/Controls/FrostWidget.h"

#include "ToolKit/Design/Access/FrostAccessible.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ToolKit {

FrostWidget::FrostWidget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    FrostAccessible::install();
    connect(&m_motion, &Platform::Animator::frame, this, qOverload<>(&QWidget::update));
}

void FrostWidget::animate(int key, double target, const Platform::Curve& curve)
{
    if (isVisible())
        m_motion.animate(key, target, curve);
    else
        m_motion.jump(key, target);
    update();
}

void FrostWidget::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    hoverChanged();
}

void FrostWidget::resetViewState()
{
    setHovering(false);
}

void FrostWidget::paintEvent(QPaintEvent*)
{
    const qreal opacity = isEnabled() ? 1.0 : disabledOpacity();
    if (opacity >= 1) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paint(painter);
        return;
    }
    // The view fades as a whole: overlapping fills must not show through
    // one another, so it is drawn apart and laid down at the opacity.
    const qreal ratio = devicePixelRatioF();
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paint(painter);
    }
    QPainter painter(this);
    painter.setOpacity(opacity);
    painter.drawImage(QPointF(0, 0), layer);
}

void FrostWidget::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void FrostWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void FrostWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled())
            resetViewState();
        update();
    }
}

FrostPressable::FrostPressable(QWidget* parent)
    : FrostWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void FrostPressable::setDown(bool down)
{
    if (m_down == down)
        return;
    m_down = down;
    pressChanged();
}

void FrostPressable::click()
{
    if (!isEnabled())
        return;
    activate();
    emit clicked();
}

void FrostPressable::resetViewState()
{
    FrostWidget::resetViewState();
    setDown(false);
}

bool FrostPressable::hits(const QPointF& point) const
{
    return QRectF(rect()).contains(point);
}

void FrostPressable::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !hits(event->position())) {
        event->ignore();
        return;
    }
    setDown(true);
}

void FrostPressable::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        setDown(hits(event->position()));
}

void FrostPressable::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasDown = m_down;
    setDown(false);
    if (wasDown && hits(event->position()))
        click();
}

void FrostPressable::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        break;
    default:
        FrostWidget::keyPressEvent(event);
    }
}

} // namespace ToolKit
