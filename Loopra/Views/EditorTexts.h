#pragma once

#include "Loopra/Model/ExportFormat.h"
#include "Loopra/Model/ExportState.h"
#include "Loopra/Model/SizeEstimate.h"

#include <QSizeF>
#include "Loopra/Video/Selection.h"

#include <QString>

#include <optional>

namespace Loopra {

struct Clip;

// The words of the editor's bars and panels, kept apart from the drawing.
struct EditorTexts {
    // "0:01.00 – 0:04.00".
    static QString rangeText(const Selection& selection);
    // "3.0 s selected · ← → move the end by a frame": the length and what
    // the arrow keys move.
    static QString selectedText(const Selection& selection, TrimHandle active);
    // The status line's whole percentage: 0 at or below 0, floor(min(p, 1) × 100) above.
    static int percent(double progress);
    // The progress card's: p × 100 cut toward zero, so only 1 shows 100.
    static int progressPercent(double progress);
    // "1920 × 1080 · 12.0 s · 30 fps · 2.50 MB": the clip's size, length,
    // rate and file size (left out when 0).
    static QString factsLine(const QSizeF& size, double duration, double fps, qint64 bytes);
    // The big estimate figure: "≈ 2.40 MB", "Measuring…" or "—".
    static QString estimateText(const SizeEstimate& estimate);
    // A GIF above this many bytes gets a warning.
    static constexpr qint64 gifWarningBytes = 10'000'000;
    static bool warnsAboutGIF(std::optional<qint64> bytes) { return bytes && *bytes > gifWarningBytes; }
    // The frames a second a slider position stores.
    static int storedFps(double sliderValue);
};

} // namespace Loopra
