#pragma once

#include "Platform/Image/ImageLoad.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace Inkwen {

// Decoded pixels being marked up: 8-bit RGBA with premultiplied alpha in
// sRGB, with a process-wide id that every new set of pixels takes afresh
// (caches key on it), its pixels per point and whether it can have
// see-through parts.
struct Picture {
    // The one limit of every tool's picture loader.
    static constexpr qint64 pixelLimit = Platform::ImageLoad::pixelLimit;
    static constexpr QImage::Format format = QImage::Format_RGBA8888_Premultiplied;

    qint64 id = 0;
    QImage image;
    double unit = 1;
    bool opaque = true;

    // Two pictures are the same exactly when their ids are.
    bool operator==(const Picture& other) const { return id == other.id; }

    QSize pixelSize() const { return image.size(); }
    // "320 × 200 px", "320 × 200 px @2×".
    QString summary() const;

    // The next id of the one process-wide counter (the first is 1).
    static qint64 nextID();
    // The image redrawn at its own size in the standard format; none when it
    // has no pixels.
    static std::optional<QImage> normalizedImage(const QImage& image);
    // Pixels per point from the horizontal resolution: dpi ÷ 72 rounded half
    // away from zero, held to 1…3.
    static double unitFor(double dpi);
    // Whether a picture of that size may be opened at all.
    static bool withinLimit(qint64 width, qint64 height);

    // A picture decoded from a file or from bytes, upright; none for anything
    // unreadable or above the pixel limit (refused from its header).
    static std::optional<Picture> fromFile(const QString& path);
    static std::optional<Picture> fromData(const QByteArray& bytes);
};

} // namespace Inkwen
