#pragma once

#include <QImage>
#include <QString>

namespace Platform {

// Writes a picture as a TIFF file through libvips (Qt writes none without
// its image-formats plug-in). False when the file could not be written.
struct TiffWriter {
    static bool write(const QImage& picture, const QString& path);
};

} // namespace Platform
