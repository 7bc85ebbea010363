#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace Inkwen {

// The eight marking colours, in the order the controls show them.
enum class MarkColor { red, orange, yellow, green, blue, purple, black, white };

struct MarkColors {
    static const QList<MarkColor>& all();
    static QString rawValue(MarkColor color);
    static std::optional<MarkColor> fromRawValue(const QString& raw);
    // "Red", "White".
    static QString label(MarkColor color);
    static quint32 rgb(MarkColor color);
    static bool isLight(MarkColor color);
    // An sRGB colour with the given opacity.
    static QColor color(MarkColor color, double alpha = 1.0);
    // What is drawn on top of or behind the colour: black for a light colour,
    // white for the others.
    static MarkColor contrast(MarkColor color);
};

} // namespace Inkwen
