#pragma once

#include <QString>

namespace Platform {

// What a picture file says about itself before any pixel is decoded.
struct ImageHeader {
    int width = 0;        // as stored, before turning upright
    int height = 0;
    int orientation = 1;  // 1 to 8; any other stored value reads as 1
    int bands = 0;
    bool hasAlpha = false;
    int pages = 1;        // frames of an animation, pictures of a multi-picture file
    QString loader;       // the libvips loader that reads it ("jpegload_source"); "bmpload" for BmpFile

    // Orientations 5 to 8 turn the picture a quarter, so its sides swap.
    bool turnsQuarter() const { return orientation >= 5 && orientation <= 8; }
    int uprightWidth() const { return turnsQuarter() ? height : width; }
    int uprightHeight() const { return turnsQuarter() ? width : height; }
    bool isHeif() const { return loader.startsWith(QStringLiteral("heifload")); }
};

} // namespace Platform
