#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace Lexmond {

// The commonest picture file read for its words, a screenshot, read without
// libvips: starting libvips for it maps the hundred libraries it needs and
// registers its operations, some 10 MB and 80 ms for a picture that Qt's own
// PNG reader decodes to the very same pixels.
//
// Only PNGs whose pixels cannot come out otherwise qualify: 8-bit grey or
// RGB, with or without an alpha channel, not interlaced, within
// ImageLoader's limits, and with no chunk that could change the colours or
// the orientation (palette, transparency key, gamma, colour profile, Exif
// and the like). Anything else is left to ImageLoader's libvips path.
struct PlainPng {
    // The picture as ImageLoader delivers it (RGB888, or RGBA8888 with an
    // alpha channel), or none when the file does not qualify or does not
    // decode.
    static std::optional<QImage> read(const QString& path);
    // The same from an open regular file, read from its start; the
    // descriptor stays open.
    static std::optional<QImage> read(int descriptor);
};

} // namespace Lexmond
