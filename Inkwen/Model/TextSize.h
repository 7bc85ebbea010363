/*
 * Offers one size choice for both texts and numbered steps, with lookups for its raw name and its
 * measure in each use.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace Inkwen {

enum class TextSize { small, medium, large };

struct TextSizes {
    static const QList<TextSize>& all();
    static QString rawValue(TextSize size);
    static std::optional<TextSize> fromRawValue(const QString& raw);
    // Measures in points.
    static double fontSize(TextSize size);
    static double stepRadius(TextSize size);
};

} // namespace Inkwen
