#pragma once

#include <QByteArray>

// Pictures the tests make with libvips, in formats Qt may not write here.
namespace TestPictures {

// A small picture of the given size as TIFF, HEIC-less formats only.
QByteArray tiff(int width, int height);
// A picture whose header claims a size that is never there.
QByteArray png(int width, int height);

} // namespace TestPictures
