#pragma once

#include "Loopra/Gif/GIFPlan.h"

#include "Platform/Image/DecodedGif.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace Loopra::SelfTest {

// A GIF as giflib reads it back: full composed RGBA frames, delays in
// seconds, the loop count in plays.
using DecodedGIF = Platform::DecodedGif;

// None when the bytes are not a GIF or a frame cannot be read.
std::optional<DecodedGIF> decodeGIF(const QByteArray& bytes);

// The yardstick: the frames (RGBX, width × height × 4 bytes each) written by
// a plain GIF writer, each whole with a colour table of its own, the one delay
// (seconds) on every frame, looping for ever. None on any failure.
std::optional<QByteArray> imageIOGIF(const QList<QByteArray>& frames, int width, int height, double delay);

// How far a decoded GIF strays from the frames it was planned from, measured
// on the time line: each planned frame meets the decoded frame on screen at
// its start. Not a number when the plan has no frames.
double timelineDifference(const QList<QByteArray>& frames, const QList<double>& delays, const GIFPlan& plan,
                          const QList<QByteArray>& source);

} // namespace Loopra::SelfTest
