#include "Catch/Island/Squiggle.h"

namespace Catch {

QPainterPath Squiggle::path(const QRectF& rect)
{
    const qreal w = rect.width();
    const qreal h = rect.height();
    const auto at = [&](qreal x, qreal y) { return QPointF(rect.left() + x * w, rect.top() + y * h); };
    QPainterPath path;
    path.moveTo(at(0, 0.75));
    path.cubicTo(at(0.1, 0.2), at(0.25, 0.1), at(0.35, 0.45));
    path.cubicTo(at(0.45, 0.85), at(0.55, 0.85), at(0.65, 0.55));
    path.cubicTo(at(0.78, 0.2), at(0.9, 0.15), at(1, 0.3));
    return path;
}

} // namespace Catch
