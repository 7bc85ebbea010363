#pragma once

namespace Lexmond {

// An empty vertical band between columns, by its left and right edges.
struct Gutter {
    double lo = 0;
    double hi = 0;

    friend bool operator==(const Gutter&, const Gutter&) = default;
};

} // namespace Lexmond
