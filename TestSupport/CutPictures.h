#pragma once

// Picture files cut short, as a copy that stopped part-way or an editor
// saving in place leaves them, made by the tests themselves.
#include "TestSupport/TestPictures.h"

#include <QColor>
#include <QImage>
#include <QList>

namespace TestSupport {

// The formats the picture windows open, as TestSupport::encoded names them.
inline QList<const char*> openedPictureFormats() { return {"bmp", "png", "jpg", "tif", "gif", "webp", "heic"}; }

// A picture with detail in every row, so every format's bytes carry pixels
// all the way down and a cut file misses rows of them.
inline QImage rowsOfDetail(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, QColor((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y * 7) % 256));
    return picture;
}

// The first `part` of the bytes.
inline QByteArray cutShort(const QByteArray& bytes, double part = 0.4) { return bytes.left(qsizetype(bytes.size() * part)); }

} // namespace TestSupport
