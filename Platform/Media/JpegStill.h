#pragma once

#include <QImage>
#include <QString>

namespace Platform {

// Saves a picture taken from a movie as a JPEG, through libvips.
struct JpegStill {
    // `quality` 1...100. False when the file cannot be written; `error` says why.
    static bool save(const QImage& picture, const QString& path, int quality, QString* error = nullptr);
};

} // namespace Platform
