#pragma once

#include "Platform/Image/ImageLoad.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace Lexmond {

// Decodes the pictures the grabber reads: the first picture of a file,
// turned upright by its orientation tag (a phone photo read as stored lies
// on its side and reads as nothing) and at most 6000 pixels on its longer
// side. Pictures over the one limit of every tool (ImageLoad::pixelLimit) are
// refused before they are decoded.
struct ImageLoader {
    enum class Failure {
        unreadable,  // no picture could be decoded
        tooLarge,    // more pixels than pixelLimit, or a file too large to read into memory
    };

    static constexpr int longestSide = 6000;
    static constexpr qint64 pixelLimit = Platform::ImageLoad::pixelLimit;

    static std::optional<QImage> load(const QString& path, Failure* failure = nullptr);
    // The same for a picture's encoded bytes (PNG, JPEG, TIFF, ...).
    static std::optional<QImage> load(const QByteArray& data, Failure* failure = nullptr);
};

} // namespace Lexmond
