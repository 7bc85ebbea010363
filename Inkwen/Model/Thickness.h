#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace Inkwen {

enum class Thickness { thin, medium, thick };

struct Thicknesses {
    static const QList<Thickness>& all();
    static QString rawValue(Thickness thickness);
    static std::optional<Thickness> fromRawValue(const QString& raw);
    // Widths in points: the highlighter's own row, and the line row every
    // other kind uses.
    static double lineWidth(Thickness thickness);
    static double highlighterWidth(Thickness thickness);
};

} // namespace Inkwen
