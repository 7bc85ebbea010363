#pragma once

#include <QFont>
#include <QString>

class QPaintDevice;

namespace Platform {

// The rounded face that the designs ask for beside the system font (the
// film's captions and end card, the side panel's headings): Quicksand from
// Debian's fonts-quicksand. Its medium weight is a family of its own, so the
// weight picks the family; other weights come from the nearest face.
struct RoundedFont {
    // A rounded font of `pixels` logical pixels for the device (see PixelFont).
    static QFont make(qreal pixels, QFont::Weight weight, const QPaintDevice* device);
    // The family that make() asks for at a weight.
    static QString family(QFont::Weight weight);
};

} // namespace Platform
