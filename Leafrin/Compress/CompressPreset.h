#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace Leafrin {

// How hard the compressor squeezes, gentlest last. The raw value is what the
// workbench keeps in its settings.
enum class CompressPreset { screen, ebook, print };

struct CompressPresets {
    static QList<CompressPreset> all();
    static QString raw(CompressPreset preset);
    // Exactly "screen", "ebook" or "print"; none for anything else.
    static std::optional<CompressPreset> from(const QString& raw);
    // JPEG quality from 0 to 1.
    static double quality(CompressPreset preset);
    // Pictures larger than this on their longer side are scaled down.
    static int largestSide(CompressPreset preset);
    // Pictures are never scaled below this on their shorter side.
    static int smallestSide(CompressPreset preset);
    // "Screen", "Ebook", "Print": the end of the filter's name.
    static QString filterSuffix(CompressPreset preset);
};

} // namespace Leafrin
