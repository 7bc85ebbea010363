#include "Loopra/Video/Selection.h"

#include "Loopra/Video/Clip.h"

#include <algorithm>
#include <cmath>

namespace Loopra {

Selection Selection::whole(const Clip& clip) { return Selection{0, clip.duration, QRectF(0, 0, 1, 1)}; }

QRectF Selection::pixelCrop(const QRectF& crop, double width, double height)
{
    const QRectF unit = crop.normalized();
    const double x0 = std::round(width * unit.left());
    const double y0 = std::round(height * unit.top());
    const double x1 = std::round(width * unit.right());
    const double y1 = std::round(height * unit.bottom());
    const QRectF candidate(x0, y0, std::max(x1 - x0, 2.0), std::max(y1 - y0, 2.0));
    const QRectF inside = candidate.intersected(QRectF(0, 0, width, height));
    if (inside.isEmpty() || inside.width() < 2 || inside.height() < 2)
        return QRectF(0, 0, width, height);
    return inside;
}

} // namespace Loopra
