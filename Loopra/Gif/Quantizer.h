#pragma once

#include "Loopra/Gif/ColorHistogram.h"
#include "Loopra/Gif/Palette.h"

#include <QList>

#include <array>

namespace Loopra {

// One palette for a whole GIF: a variance-based median cut of the histogram's
// non-empty bins, then k-means refinement. Green counts heaviest, red lightest.
// Everything is 32-bit float in a fixed order, so the same frames always give
// the same palette.
namespace Quantizer {

// One non-empty histogram bin: its mean colour, its count and its number.
struct Entry {
    float r = 0;
    float g = 0;
    float b = 0;
    float weight = 0;
    qint32 bin = 0;
};

// Entries low..<high, with the channel to split along (0 red, 1 green,
// 2 blue) and the weighted variance along it, never below 0.
struct Box {
    int low = 0;
    int high = 0;
    int axis = 0;
    float spread = 0;
};

using Colour = std::array<float, 3>;

// The entries of every non-empty bin, in bin order.
QList<Entry> entries(const ColorHistogram& histogram);

// At most `colors` colours (clamped to 2...256), all different; a single black
// for an empty histogram.
Palette palette(const ColorHistogram& histogram, int colors);

Box box(const QList<Entry>& entries, int low, int high);

// Sorts runs of `entries` in place; returns at most `colors` colours.
QList<Colour> medianCut(QList<Entry>& entries, int colors);

// Moves each colour to the weighted mean of the entries nearest to it, once
// per round; a colour nobody is nearest to stays where it is.
void refine(QList<Colour>& colors, const QList<Entry>& entries, int rounds);

} // namespace Quantizer

} // namespace Loopra
