#pragma once

#include <QImage>

namespace Kadrel {

// The framer's drawing surface: 8-bit RGBA, premultiplied, alpha last, rows
// from the top, tagged sRGB, every pixel transparent. A null image when the
// memory cannot be had (a side of 0 or less, or too large).
struct Bitmap {
    static constexpr QImage::Format format = QImage::Format_RGBA8888_Premultiplied;
    static QImage make(int width, int height);
    // The picture in the framer's format and colour space (shares the pixels
    // when it already is).
    static QImage conformed(const QImage& image);
};

} // namespace Kadrel
