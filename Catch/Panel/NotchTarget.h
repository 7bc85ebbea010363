#pragma once

#include <QHashFunctions>

namespace Catch {

// What a reported frame belongs to: a tile, or one way of a tile.
struct NotchTarget {
    enum class Kind { tile, way };

    Kind kind = Kind::tile;
    int tile = 0;
    int way = 0;  // ways only

    static NotchTarget tileAt(int tile) { return {Kind::tile, tile, 0}; }
    static NotchTarget wayAt(int tile, int way) { return {Kind::way, tile, way}; }

    friend bool operator==(const NotchTarget&, const NotchTarget&) = default;
};

inline size_t qHash(const NotchTarget& target, size_t seed = 0)
{
    return qHashMulti(seed, int(target.kind), target.tile, target.way);
}

} // namespace Catch
