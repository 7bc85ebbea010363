#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Holdra {

// Dropped picture bytes made ready to keep: PNG, JPEG, GIF and HEIC stay as
// they came; anything else readable (TIFF, BMP) becomes PNG. Pictures
// whose header claims more than maxPixels are refused before they are
// decoded.
struct PictureData {
    QByteArray bytes;   // what to write
    QString extension;  // "png", "jpeg", "gif", "heic"
    int width = 0;      // of the picture as dropped
    int height = 0;

    static std::optional<PictureData> from(const QByteArray& dropped);

    static constexpr qint64 maxPixels = 100'000'000;
};

} // namespace Holdra
