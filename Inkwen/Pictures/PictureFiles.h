#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace Inkwen {

// Writing the editor's pictures, one line on standard output each: "Wrote
// <path> (W × H)" when the file is there, else what went wrong ("Failed to
// encode <path>", "Failed to write <path>").
struct PictureFiles {
    // A PNG tagged 72 × unit dpi; true when it was written.
    static bool writePNG(const QImage& picture, const QString& path, double unit);
    // Raw PNG bytes written as they are (window pictures carry no resolution).
    static bool writeBytes(const QByteArray& png, const QString& path);
    // The part of a picture three times larger without smoothing: every
    // pixel a 3 × 3 block of its colour. Null when the part is empty or off it.
    static QImage closeUp(const QImage& picture, const QRect& part);
};

} // namespace Inkwen
