#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace Platform {

// A picture read for drawing on: turned upright by its orientation, in sRGB,
// as 8-bit RGBA with premultiplied alpha (QImage::Format_RGBA8888_Premultiplied).
struct UprightPicture {
    QImage image;
    double dpi = 72;        // horizontal resolution; 72 when the file has none
    bool hasAlpha = false;  // whether the file itself has an alpha channel
};

// Decodes the first picture of a file or of bytes in memory on the caller's
// thread, read as the notch jobs read pictures (ImageLoad, through
// DescriptorSource): a picture cut short, or cut or written to while it is
// read, is none, never a picture with its missing part left blank. A
// picture of more than pixelLimit pixels is refused from its header, before
// any of it is decoded.
struct UprightDecode {
    static std::optional<UprightPicture> file(const QString& path, qint64 pixelLimit);
    static std::optional<UprightPicture> data(const QByteArray& bytes, qint64 pixelLimit);
};

} // namespace Platform
