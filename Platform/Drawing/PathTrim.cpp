#include "Platform/Drawing/PathTrim.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Points per unit of length along the trimmed part, and never fewer than this.
constexpr qreal kPointsPerUnit = 0.5;
constexpr int kFewestPoints = 16;

} // namespace

QPainterPath PathTrim::trimmed(const QPainterPath& path, qreal from, qreal to)
{
    QPainterPath part;
    from = std::clamp<qreal>(from, 0, 1);
    to = std::clamp<qreal>(to, 0, 1);
    if (path.isEmpty() || !(to > from))
        return part;
    // pointAtPercent measures along the length, so even steps in it are even
    // steps along the curve.
    const qreal length = path.length() * (to - from);
    const int steps = std::max(kFewestPoints, int(std::ceil(length * kPointsPerUnit)));
    part.moveTo(path.pointAtPercent(from));
    for (int i = 1; i <= steps; ++i)
        part.lineTo(path.pointAtPercent(from + (to - from) * i / steps));
    return part;
}

} // namespace Platform
