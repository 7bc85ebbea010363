#include "ToolKit/Design/Controls/FrostToggle.h"

#include "ToolKit/Design/Access/FrostAccessible.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostPill.h"
#include "ToolKit/Design/Surfaces/FrostShadow.h"

#include <QPainter>

#include <algorithm>

namespace ToolKit {
namespace {

constexpr int onKey = 0;

} // namespace

FrostToggle::FrostToggle(bool on, QWidget* parent)
    : FrostPressable(parent)
    , m_on(on)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    motion().jump(onKey, on ? 1 : 0);
}

void FrostToggle::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    motion().jump(onKey, on ? 1 : 0);
    update();
    FrostAccessible::announce(this);
}

qreal FrostToggle::onAmount() const
{
    return motion().value(onKey, m_on ? 1 : 0);
}

QString FrostToggle::accessibleValue() const
{
    return m_on ? tr("On") : tr("Off");
}

QRectF FrostToggle::knobRect() const
{
    const qreal side = trackSize.height() - 2 * knobInset;
    const qreal x = knobInset + (trackSize.width() - 2 * knobInset - side) * onAmount();
    return QRectF(x, knobInset, side, side);
}

void FrostToggle::activate()
{
    m_on = !m_on;
    animate(onKey, m_on ? 1 : 0, Platform::Curve::spring(springResponse, springDamping));
    FrostAccessible::announce(this);
    emit toggled(m_on);
}

void FrostToggle::paint(QPainter& painter)
{
    const qreal amount = onAmount();
    const QRectF track(QPointF(0, 0), QSizeF(trackSize));
    FrostPill().fill(painter, track, Frost::mix(Frost::borderStrong(), Frost::selected(), amount));
    const QRectF knob = knobRect();
    FrostShadow::pill(painter, knob, 0.25, 1.5, QPointF(0, 1));
    FrostPill().fill(painter, knob, Frost::mix(QColor(Qt::white), Frost::onSelected(), amount));
    const qreal tick = std::clamp<qreal>(amount, 0, 1);
    if (tick > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * tick);
        Frost::drawSymbol(QStringLiteral("checkmark"), painter, knob, 9, Frost::selected());
        painter.restore();
    }
}

} // namespace ToolKit
