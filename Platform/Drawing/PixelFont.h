#pragma once

#include <QFont>
#include <QString>

class QPaintDevice;

namespace Platform {

// A font whose size is given in logical pixels, as designs are written, and
// which comes out that size on any device: Qt measures point sizes by the
// device's dots per inch, so the size is converted for the device it will be
// drawn on. Hinting is off, so text measures the same at every pixel density.
struct PixelFont {
    // Letter spacing in pixels (the platform's kerning), 0 for none.
    static QFont make(const QString& family, qreal pixels, QFont::Weight weight, const QPaintDevice* device,
                      qreal letterSpacing = 0);
    // The logical dots per inch of a device (96 without one).
    static qreal dpi(const QPaintDevice* device);
};

} // namespace Platform
