#pragma once

#include "Loopra/Gif/Palette.h"

#include <QByteArray>

namespace Loopra::SelfTest {

class CheckRecorder;

// The colour quantiser, the palette mapping and dithering on two drawn
// pictures: a noisy gradient and one of exactly 64 colours.
void checkPalette(CheckRecorder& checks);

// Pictures here are RGBX bytes, four to a pixel, the fourth never looked at.

// A gradient (red across, green down, blue along the diagonal) with the same
// small noise, drawn from a fixed generator, on all three channels of a pixel.
QByteArray makeGradient(int width, int height);
// 64 × 64 pixels in exactly 64 colours, four levels per channel.
QByteArray makeSixtyFourColours();
// How many different colours a picture holds.
int distinctColours(const QByteArray& picture);
// Mean absolute channel difference between each pixel and its palette entry.
double meanMappingError(const QByteArray& picture, const QByteArray& indices, const Palette& palette);
// Mean, over the whole 8 × 8 blocks and the three channels, of how far the
// block's average moved in the mapping; not a number without a whole block.
double blockError(const QByteArray& picture, const QByteArray& indices, const Palette& palette, int width,
                  int height);

} // namespace Loopra::SelfTest
