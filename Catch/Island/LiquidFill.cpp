#include "Catch/Island/LiquidFill.h"

#include "Catch/Island/IslandColors.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace Catch {
namespace {

constexpr qreal kStep = 4;
constexpr qreal kAmplitude = 4;
constexpr double kSpeed = 6;

} // namespace

QPainterPath LiquidFill::path(const QRectF& rect, qreal level, double time)
{
    QPainterPath path;
    const qreal w = rect.width();
    const qreal h = rect.height();
    if (w <= 0 || h <= 0)
        return path;
    const qreal surface = h * (1 - level);
    path.moveTo(rect.left(), rect.bottom());
    // Points every 4 points, the last not beyond the right edge.
    for (int i = 0; i * kStep <= w; ++i) {
        const qreal x = i * kStep;
        const double phase = kSpeed * time + 3 * M_PI * x / w;
        path.lineTo(rect.left() + x, rect.top() + surface + kAmplitude * std::sin(phase));
    }
    path.lineTo(rect.right(), rect.bottom());
    path.closeSubpath();
    return path;
}

void LiquidFill::paint(QPainter& painter, const QRectF& rect, qreal level, double time)
{
    const QPainterPath water = path(rect, level, time);
    if (water.isEmpty())
        return;
    const qreal surface = rect.top() + rect.height() * (1 - level);
    QLinearGradient gradient(QPointF(0, surface), QPointF(0, rect.bottom()));
    gradient.setColorAt(0, IslandColors::at(IslandColors::teal(), 0.62));
    gradient.setColorAt(1, IslandColors::at(IslandColors::teal(), 0.34));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(water, gradient);
    painter.restore();
}

} // namespace Catch
