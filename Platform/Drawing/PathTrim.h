#pragma once

#include <QPainterPath>

namespace Platform {

// The part of a path between two fractions of its length, as a stroke drawn
// from its start to its end is shown part of the way.
struct PathTrim {
    // From and to are fractions of the whole length, clamped to 0…1; an empty
    // or reversed span gives an empty path.
    static QPainterPath trimmed(const QPainterPath& path, qreal from, qreal to);
};

} // namespace Platform
