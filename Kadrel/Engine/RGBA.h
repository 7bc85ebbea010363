#pragma once

#include <QColor>
#include <QString>

namespace Kadrel {

// A colour of the framer: red, green, blue and opacity from 0 to 1, not
// premultiplied. Compared component by component.
struct RGBA {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    // "#RRGGBB" in upper case; components are held to 0...1 first and the
    // opacity is not written.
    QString hex() const;
    // Reads "#RRGGBB" (blanks, line breaks and number signs at either end are
    // ignored, either case of digits); anything else is opaque mid grey, so a
    // colour always comes back.
    static RGBA fromHex(const QString& text);
    // A picked colour in sRGB (grey when it cannot be converted), opacity kept.
    static RGBA fromColor(const QColor& color);
    // The colour for drawing, in sRGB.
    QColor toColor() const;

    static RGBA midGrey() { return {0.5, 0.5, 0.5, 1}; }

    friend bool operator==(const RGBA&, const RGBA&) = default;
};

} // namespace Kadrel
