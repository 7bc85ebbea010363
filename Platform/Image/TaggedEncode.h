#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <optional>

namespace Platform {

// A drawn picture encoded for leaving the program, tagged with its resolution
// both ways: "public.png" as it is, "public.jpeg" at quality 0.92 flattened on
// white, "public.tiff" with LZW compression, "public.heic" where this computer
// can write it. None for another type or when the encoder refuses. Any thread.
struct TaggedEncode {
    static std::optional<QByteArray> encode(const QImage& picture, const QString& type, double dpi);
    // One clipboard item: "image/png" and, when it encodes, "image/tiff" for
    // older programs; none without the PNG.
    static std::optional<QMap<QString, QByteArray>> clipboardItem(const QImage& picture, double dpi);
    // The picture on opaque white, without alpha; null when it cannot be made.
    static QImage flattenedOnWhite(const QImage& picture);
};

} // namespace Platform
