#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace Loopra::SelfTest {

// Frames here are RGBA bytes, four to a pixel.

// Mean absolute difference of the red, green and blue bytes over every pixel;
// 255 when the lengths differ or the first frame is empty.
double frameDifference(const QByteArray& a, const QByteArray& b);
// The mean of frameDifference over frames paired in order; 255 when the lists
// differ in length or are empty.
double meanDifference(const QList<QByteArray>& a, const QList<QByteArray>& b);
// A frame whose every pixel is an entry, drawn by a 64-bit linear congruential
// generator, among the first 255 of a packed RGB palette (at least 255
// entries); alpha 255. Advances the state once per pixel.
QByteArray randomFrame(int width, int height, const QByteArray& palette, std::uint64_t& state);

} // namespace Loopra::SelfTest
