#pragma once

#include "Inkwen/Geometry/Handle.h"

namespace Inkwen {

// The pointer shape the canvas shows.
struct PointerShape {
    enum class Kind { resize, arrow, crosshair, move, text };
    Kind kind = Kind::arrow;
    Handle handle = Handle::topLeft;  // for resize

    static PointerShape resize(Handle h) { return {Kind::resize, h}; }
    static PointerShape of(Kind k) { return {k, Handle::topLeft}; }
    bool operator==(const PointerShape& other) const
    {
        return kind == other.kind && (kind != Kind::resize || handle == other.handle);
    }
};

} // namespace Inkwen
