#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

namespace Inkwen {

// What a mark is. The order of the cases is the order of every list of kinds.
enum class MarkKind { arrow, line, rectangle, ellipse, highlighter, pen, text, step, blur, pixelate };

inline size_t qHash(MarkKind kind, size_t seed = 0) { return ::qHash(static_cast<int>(kind), seed); }

struct MarkKinds {
    static const QList<MarkKind>& all();
    static QString rawValue(MarkKind kind);
    static std::optional<MarkKind> fromRawValue(const QString& raw);
    static QString label(MarkKind kind);

    // Which style controls mean something for a kind, and how it is drawn.
    static bool usesColor(MarkKind kind);
    static bool usesThickness(MarkKind kind);
    static bool canFill(MarkKind kind);
    static bool usesTextSize(MarkKind kind);
    // The two-point strokes.
    static bool isStraight(MarkKind kind);
    // The hidden regions, whose pixels are replaced in the output.
    static bool hides(MarkKind kind);
};

} // namespace Inkwen
