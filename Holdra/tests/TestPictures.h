#pragma once

#include <QByteArray>
#include <QString>

// Pictures the tests make with libvips, in formats Qt may not write here.
namespace TestPictures {

// A small picture of the given size as TIFF.
QByteArray tiff(int width, int height);
// A PNG made by libvips.
QByteArray png(int width, int height);
// A JPEG file whose pixels are stored width x height and whose EXIF
// orientation says how to turn them upright (6: a quarter turn clockwise).
bool orientedJpeg(const QString& path, int width, int height, int orientation);

} // namespace TestPictures
