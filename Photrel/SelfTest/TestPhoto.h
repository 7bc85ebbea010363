#pragma once

#include <QImage>

namespace Photrel::SelfTest {

// The self-test's synthetic photo: a gradient (or a clear background with a
// margin), coloured spots and grain, all from a seeded generator, so the
// same arguments always give the same pixels; optionally an exactly red
// block at the top left of the stored pixels.
QImage makePhoto(int width, int height, quint64 seed, bool transparent, bool marker, int spots);

} // namespace Photrel::SelfTest
