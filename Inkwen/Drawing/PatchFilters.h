#pragma once

#include "Inkwen/Picture/Bitmap.h"

#include <cstdint>
#include <vector>

namespace Inkwen {

// The two filters that hide a region, on its own pixels only. Step for step
// as the editor has always made them, so a region looks the same wherever it
// is rendered.
struct PatchFilters {
    // round(min(36u, max(14u, min(w, h) ÷ 5))).
    static qint64 blockSize(qint64 width, qint64 height, double unit);
    // Boundaries of min(L, n) cells over a length (one cell for L < 2 or n < 2).
    static std::vector<qint64> cellEdges(qint64 length, qint64 count);
    // Boundaries of cells about the block size long.
    static std::vector<qint64> cellEdgesForBlock(qint64 length, qint64 block);
    // Every cell takes its mean, channel by channel (halves round up).
    static void pixelate(std::vector<std::uint8_t>& bytes, const std::vector<qint64>& rows,
                         const std::vector<qint64>& columns, qint64 width);
    // The blur radius in pixels for a region.
    static double blurRadius(qint64 width, qint64 height, double unit);

    // The blur's working grid, told for tests and benchmarks.
    struct BlurGrid {
        qint64 factor = 1;  // pixels a grid cell, across and down
        qint64 width = 1;
        qint64 height = 1;
        qint64 halfWidth = 1;  // of the box window, in cells
    };
    static BlurGrid blurGrid(qint64 width, qint64 height, double radius);
    // A box blur of three passes each way on a grid about r ÷ 3 times smaller,
    // brought back to full size bilinearly; edges are repeated, nothing from
    // outside the bitmap is used.
    static Bitmap blur(const Bitmap& bitmap, double radius);
};

} // namespace Inkwen
