#pragma once

#include "Platform/Image/ImageKind.h"

#include <QList>
#include <QString>
#include <optional>

namespace Photrel {

// The formats the converter writes, in their fixed order.
enum class OutputFormat { jpeg, png, heic, webp, avif };

struct OutputFormats {
    static QList<OutputFormat> all();
    // The stored string, equal to the case name ("jpeg").
    static QString raw(OutputFormat format);
    static std::optional<OutputFormat> from(const QString& raw);
    // "JPEG", "PNG", "HEIC", "WebP", "AVIF".
    static QString name(OutputFormat format);
    // "jpg", "png", "heic", "webp", "avif".
    static QString fileExtension(OutputFormat format);
    // "public.jpeg", "public.png", "public.heic", "org.webmproject.webp", "public.avif".
    static QString typeIdentifier(OutputFormat format);
    static Platform::ImageKind kind(OutputFormat format);

    // The formats this computer can write, in case order: worked out once,
    // by encoding a small test picture in each, and kept for the run.
    static const QList<OutputFormat>& writable();
};

} // namespace Photrel
