#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// glib's headers use "signals" as a name, which Qt defines as a keyword.
#include "Platform/Image/Vips.h"

namespace Leafrin {

// The few ways the PDF engine moves pixels in and out of libvips. Every
// libvips error stays in here and comes back as an absent value.
struct VipsBridge {
    // False when libvips cannot run; nothing else here works then.
    static bool ready();

    // An 8-bit image of 1 (grey) or 3 (RGB) bands over a copy of the samples,
    // which hold width × height × bands bytes, rows top first.
    static std::optional<vips::VImage> fromSamples(const unsigned char* samples, int width, int height, int bands);
    // The picture as 3-band RGB, transparent parts laid on white.
    static std::optional<vips::VImage> fromQImage(const QImage& image);
    // The image's pixels, packed: width × height × bands bytes.
    static std::optional<QByteArray> samples(const vips::VImage& image);
    // Exactly width × height pixels, resampled with a Lanczos kernel.
    static std::optional<vips::VImage> resized(const vips::VImage& image, int width, int height);
    // JPEG bytes at a quality from 1 to 100, without metadata.
    static std::optional<QByteArray> jpeg(const vips::VImage& image, int quality);
    // Writes a JPEG into a new file (never replacing one); false when it could
    // not be written. error (when given) gets the system's error of the
    // write that failed, or 0 when the picture would not encode.
    static bool saveJpeg(const vips::VImage& image, const QString& path, int quality, int* error = nullptr);
    // Writes an opaque picture (transparency is laid on white) as a JPEG file,
    // reading its pixels where they are rather than copying them first; error
    // as above.
    static bool saveJpeg(const QImage& image, const QString& path, int quality, int* error = nullptr);
};

} // namespace Leafrin
