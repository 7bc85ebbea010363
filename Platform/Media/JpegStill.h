#pragma once

#include <QImage>
#include <QString>

namespace Platform {

// Saves a picture taken from a movie as a JPEG, through libvips.
struct JpegStill {
    // `quality` 1...100. Writes a new file (never replacing one). False when
    // the file cannot be written, leaving nothing; `error` says why, for the
    // log, and `systemError` gets the system's error of the write that failed
    // (0 when the picture would not encode).
    static bool save(const QImage& picture, const QString& path, int quality, QString* error = nullptr,
                     int* systemError = nullptr);
};

} // namespace Platform
