#pragma once

#include <QPointF>
#include <QRectF>

namespace Platform {

// Between a space whose origin is at the bottom left with y going up and
// Qt's, whose origin is at the top left with y going down. The span is the
// height of the space (the screen, or the whole desktop). The same step
// converts either way.
struct YFlip {
    static QPointF point(const QPointF& p, qreal span) { return {p.x(), span - p.y()}; }
    static QRectF rect(const QRectF& r, qreal span) { return {r.x(), span - r.y() - r.height(), r.width(), r.height()}; }
};

} // namespace Platform
