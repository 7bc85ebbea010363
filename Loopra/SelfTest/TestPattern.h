#pragma once

#include "Loopra/SelfTest/MovieSpec.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

namespace Loopra::SelfTest {

// Draws the test movies' picture at a time into a Format_ARGB32_Premultiplied
// image of the movie's size (blue, green, red, alpha in memory, top row first):
// a backdrop gradient, a card with six bars (one grows over every 3 s), a
// circling ball, a red square at the top-left and a green one at the
// bottom-right; then the speckle blocks and the grain, seeded by the frame
// number. Leaves an image of another size or format untouched.
void drawPattern(QImage& into, int frame, const MovieSpec& spec, double time);

// The picture at a time (drawn as frame 0), at the movie's size when fullSize
// is set or the width is not below the movie's, otherwise scaled down to that
// width. None when the picture cannot be made.
std::optional<QImage> stillFrame(const MovieSpec& spec, int width, bool fullSize, double time);

// The test tone: a 440 Hz sine of amplitude 6000 in both channels, 16-bit,
// interleaved, `count` frames from sound frame `start` of a 44.1 kHz movie.
std::vector<std::int16_t> toneBuffer(qint64 start, qint64 count);

} // namespace Loopra::SelfTest
