#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace ToolKit {

// Red, green, blue and alpha as fractions of 1.
struct HexComponents {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    friend bool operator==(const HexComponents&, const HexComponents&) = default;
};

// A colour text: an optional "#", then RRGGBB or RRGGBBAA in either case,
// with white space around it allowed. None for anything else.
std::optional<HexComponents> hexComponents(const QString& text);

// The sRGB colour of a colour text, or none when the text is refused.
std::optional<QColor> colorFromHexText(const QString& text);

} // namespace ToolKit
