#include "ToolKit/Design/Controls/FrostToggle.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostPill.h"
#include "ToolKit/Design/Surfaces/FrostShadow.h"

#include <QPainter>

namespace ToolKit {

FrostToggle::FrostToggle(bool on, QWidget* parent)
    : FrostPressable(parent)
    , m_on(on)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FrostToggle::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    moveKnob();
}

QString FrostToggle::accessibleValue() const
{
    return m_on ? tr("On") : tr("Off");
}

QRectF FrostToggle::knobRect() const
{
    const qreal side = trackSize.height() - 2 * knobInset;
    const qreal x = m_on ? trackSize.width() - knobInset - side : knobInset;
    return QRectF(x, knobInset, side, side);
}

void FrostToggle::activate()
{
    m_on = !m_on;
    moveKnob();
    emit toggled(m_on);
}

void FrostToggle::paint(QPainter& painter)
{
    const QRectF track(QPointF(0, 0), QSizeF(trackSize));
    FrostPill().fill(painter, track, m_on ? Frost::selected() : Frost::borderStrong());
    const QRectF knob = knobRect();
    FrostShadow::pill(painter, knob, 0.25, 1.5, QPointF(0, 1));
    FrostPill().fill(painter, knob, m_on ? Frost::onSelected() : QColor(Qt::white));
    if (m_on) {
        const QString symbol = QStringLiteral("checkmark");
        Frost::drawSymbol(symbol, painter, knob, 9, Frost::selected());
    }
}

} // namespace ToolKit
