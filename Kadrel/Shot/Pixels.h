#pragma once

#include "Kadrel/Engine/RGBA.h"

#include <QByteArray>
#include <QImage>
#include <array>
#include <optional>

namespace Kadrel {

// A plain copy of a picture's pixels: red, green, blue, alpha, premultiplied,
// 4 x width bytes a row, rows from the top, sRGB.
struct Pixels {
    int width = 0;
    int height = 0;
    QByteArray bytes;

    // The picture stretched to width x height (its own size when not given),
    // transparency included; none when a side is 0 or less or the memory
    // cannot be had.
    static std::optional<Pixels> of(const QImage& image, std::optional<int> width = std::nullopt,
                                    std::optional<int> height = std::nullopt);

    // The four bytes of a pixel; coordinates outside are moved to the nearest
    // edge pixel.
    std::array<quint8, 4> pixel(int x, int y) const;

    // The opacity-weighted average colour, opaque; white when every pixel is
    // clear (or there are none).
    RGBA averageColor() const;
};

} // namespace Kadrel
