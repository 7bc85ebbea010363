#include "ToolKit/Design/Controls/FrostSlider.h"

#include "ToolKit/Design/Access/FrostAccessible.h"
#include "ToolKit/Design/Controls/StepByArrowKey.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostPill.h"
#include "ToolKit/Design/Surfaces/FrostShadow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace ToolKit {
namespace {

constexpr int scaleKey = 0;

} // namespace

FrostSlider::FrostSlider(double value, double lower, double upper, std::optional<double> step, QWidget* parent)
    : FrostWidget(parent)
    , m_value(value)
    , m_lower(lower)
    , m_upper(std::max(lower, upper))
    , m_step(step)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    motion().jump(scaleKey, 1);
}

qreal FrostSlider::thumbScale() const
{
    return motion().value(scaleKey, 1);
}

void FrostSlider::setValue(double value)
{
    if (m_value == value)
        return;
    m_value = value;
    update();
    FrostAccessible::announce(this);
}

void FrostSlider::setRange(double lower, double upper)
{
    m_lower = lower;
    m_upper = std::max(lower, upper);
    update();
}

double FrostSlider::fraction() const
{
    const double width = m_upper - m_lower;
    if (!(width > 0) || std::isnan(m_value))
        return 0;
    return std::clamp((m_value - m_lower) / width, 0.0, 1.0);
}

qreal FrostSlider::usableLength() const
{
    return std::max<qreal>(width() - thumbSide, 1);
}

void FrostSlider::write(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
    FrostAccessible::announce(this);
    emit valueChanged(value);
}

void FrostSlider::setFromFraction(double fraction)
{
    const double f = std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0);
    double v = m_lower + f * (m_upper - m_lower);
    if (m_step && *m_step > 0)
        v = *m_step * std::round(v / *m_step);  // halves away from zero
    write(std::clamp(v, m_lower, m_upper));
}

QString FrostSlider::accessibleValue() const
{
    return tr("%1 percent").arg(std::llround(fraction() * 100));
}

double FrostSlider::accessibleDelta() const
{
    return m_step ? *m_step : (m_upper - m_lower) / 20;
}

void FrostSlider::accessibleIncrement()
{
    write(std::clamp(m_value + accessibleDelta(), m_lower, m_upper));
}

void FrostSlider::accessibleDecrement()
{
    write(std::clamp(m_value - accessibleDelta(), m_lower, m_upper));
}

void FrostSlider::accessibleSet(double value)
{
    if (!std::isnan(value))
        write(std::clamp(value, m_lower, m_upper));
}

QSize FrostSlider::sizeHint() const
{
    return QSize(160, controlHeight);
}

QSize FrostSlider::minimumSizeHint() const
{
    return QSize(static_cast<int>(thumbSide), controlHeight);
}

void FrostSlider::setDragging(bool dragging)
{
    if (m_dragging == dragging)
        return;
    m_dragging = dragging;
    animate(scaleKey, dragging ? draggingScale : 1.0, Platform::Curve::ease(growSeconds));
    emit editingChanged(dragging);
}

void FrostSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A press counts as the first change of the drag.
    setDragging(true);
    setFromFraction((event->position().x() - thumbSide / 2) / usableLength());
}

void FrostSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    setFromFraction((event->position().x() - thumbSide / 2) / usableLength());
}

void FrostSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    setDragging(false);
}

void FrostSlider::keyPressEvent(QKeyEvent* event)
{
    if (!stepByArrowKey(*event, [this] { accessibleIncrement(); }, [this] { accessibleDecrement(); }))
        FrostWidget::keyPressEvent(event);
}

void FrostSlider::resetViewState()
{
    FrostWidget::resetViewState();
    // A drag cut short by a theme change still ends its bracket.
    setDragging(false);
}

void FrostSlider::paint(QPainter& painter)
{
    const qreal u = usableLength();
    const double f = fraction();
    const qreal mid = controlHeight / 2.0;
    const FrostPill pill;
    pill.fill(painter, QRectF(0, mid - 2, width(), 4), Frost::borderStrong());
    pill.fill(painter, QRectF(0, mid - 2, thumbSide / 2 + u * f, 4), Frost::selected());

    const qreal scale = thumbScale();
    const QPointF centre(thumbSide / 2 + u * f, mid);
    const qreal side = thumbSide * scale;
    const QRectF thumb(centre.x() - side / 2, centre.y() - side / 2, side, side);
    FrostShadow::pill(painter, thumb, 0.22, 2, QPointF(0, 1));
    pill.fill(painter, thumb, Qt::white);
    pill.innerBorder(painter, thumb, 0.5, QColor(0, 0, 0, qRound(255 * 0.18)));
}

} // namespace ToolKit
