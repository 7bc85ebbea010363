#include "CatchApp/Film/Frame/ArrowShape.h"

namespace CatchApp {

QList<QPointF> ArrowShape::points(const QRectF& rect) const
{
    // Inset across by `inset`, and down by a quarter more, as the arrow is taller than wide.
    const QRectF r = rect.adjusted(inset, 1.25 * inset, -inset, -1.25 * inset);
    const qreal u = r.width() / 12.8;
    const qreal v = r.height() / 19.6;
    static const qreal corners[][2] = {{0.6, 0.6},  {0.6, 17.4}, {4.6, 13.6}, {7.3, 19.4},
                                       {10, 18.2},  {7.4, 12.6}, {12.4, 12.4}};
    QList<QPointF> list;
    for (const auto& corner : corners)
        list.append(QPointF(r.left() + corner[0] * u, r.top() + corner[1] * v));
    return list;
}

QPainterPath ArrowShape::path(const QRectF& rect) const
{
    const QList<QPointF> corners = points(rect);
    QPainterPath outline(corners.first());
    for (qsizetype i = 1; i < corners.size(); ++i)
        outline.lineTo(corners.at(i));
    outline.closeSubpath();
    return outline;
}

} // namespace CatchApp
