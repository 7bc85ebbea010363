#pragma once

#include "Inkwen/Picture/Bitmap.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Inkwen::SelfTest {

// Pixel helpers of the hiding, opening and export checks. Bitmaps are 8-bit
// RGBA rows from the top.

// Pixels of the rectangle (ends truncated, maximum excluded) whose red, green
// and blue agree in the two byte arrays of that row width; alpha is not
// compared. The rectangle lies inside both.
qint64 sameColourCount(qint64 width, const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                       const QRectF& rect);
// sameColourCount is 0 for every rectangle (true for none).
bool noneUnchanged(const QList<QRectF>& rects, qint64 width, const std::vector<std::uint8_t>& a,
                   const std::vector<std::uint8_t>& b);
// Columns left of width ÷ 2 black, the rest white, opaque.
std::optional<QImage> halfBlackPicture(int width, int height);
// The width of the grey band a blur of a region of that height makes across
// a sharp black-and-white edge; none when it does not render.
std::optional<int> smear(int height);

// The first picture in the data and its horizontal resolution in dpi (72
// when the file has none); none when the data is not a picture.
struct Decoded {
    QImage image;
    double dpi = 72;
};
std::optional<Decoded> decode(const QByteArray& data);

// An editor with no picture has no export job, nothing to save to the file
// and nothing unsaved.
bool nothingToSaveOrCopy(const QUrl& saveTo);

// The top row, bottom row, left column and right column of a rectangle.
QList<QRectF> edgeStrips(const QRectF& rect);
// The 2-px bands above, below, left and right of a rectangle, cut to the picture.
QList<QRectF> ringAround(const QRectF& rect, int width, int height);
// The box of pixels that differ between two bitmaps of one size.
std::optional<QRectF> differingRect(const Bitmap& a, const Bitmap& b);
// The lengths between neighbouring cuts.
std::vector<qint64> blockSizes(const std::vector<qint64>& cuts);
// The rounded average red of the 25 × 24 pixels from (100, 80).
int firstBlockRed(const Bitmap& bitmap);
// How many different colours (red, green, blue) the pixels have.
int colourCount(const QList<std::array<std::uint8_t, 4>>& pixels);

} // namespace Inkwen::SelfTest
