/*
 * Turns the editor's values into the words and whole numbers its bars and panels show. The
 * functions keep no state; times, lengths and byte counts go through EditorText, and the rounding
 * and the choice of words happen here.
 */
#include "Loopra/Views/EditorTexts.h"

#include "Loopra/Model/EditorText.h"

#include <algorithm>
#include <cmath>

namespace Loopra {

QString EditorTexts::rangeText(const Selection& selection)
{
    return EditorText::clockText(selection.start) + QStringLiteral(" – ") + EditorText::clockText(selection.end);
}

QString EditorTexts::selectedText(const Selection& selection, TrimHandle active)
{
    const QString moved = active == TrimHandle::start ? QStringLiteral("the start")
                          : active == TrimHandle::end ? QStringLiteral("the end")
                                                      : QStringLiteral("the playhead");
    // A selection whose end lies before its start reads as a length of 0 rather than a negative
    // one.
    return EditorText::durationText(std::max(0.0, selection.end - selection.start))
           + QStringLiteral(" selected · ← → move ") + moved + QStringLiteral(" by a frame");
}

int EditorTexts::percent(double progress)
{
    // The negated test also sends NaN to 0, which would otherwise reach the cast to int.
    if (!(progress > 0))
        return 0;
    // Rounded down, so 0.999 shows 99 and 100 waits for the end; 1.5 is held at 100.
    return static_cast<int>(std::floor(std::min(progress, 1.0) * 100));
}

int EditorTexts::progressPercent(double progress)
{
    // Not clamped, unlike percent(): 1.5 would give 150, so callers pass a fraction from 0 to 1.
    return static_cast<int>(std::trunc(progress * 100));
}

QString EditorTexts::factsLine(const QSizeF& size, double duration, double fps, qint64 bytes)
{
    // Sides are cut to whole pixels, while the rate is rounded: 29.97 reads as 30 fps.
    QStringList parts{QStringLiteral("%1 × %2").arg(static_cast<qint64>(size.width())).arg(static_cast<qint64>(size.height())),
                      EditorText::durationText(duration), QString::number(std::lround(fps)) + QStringLiteral(" fps")};
    if (bytes > 0)
        parts.append(EditorText::byteCountText(bytes));
    return parts.join(QStringLiteral(" · "));
}

QString EditorTexts::estimateText(const SizeEstimate& estimate)
{
    switch (estimate.which) {
    case SizeEstimate::Case::working:
        // An earlier figure stays on show while measuring; the word appears when there is none.
        return estimate.bytes ? QStringLiteral("≈ ") + EditorText::byteCountText(*estimate.bytes) : QStringLiteral("Measuring…");
    case SizeEstimate::Case::ready:
        return QStringLiteral("≈ ") + EditorText::byteCountText(estimate.bytes.value_or(0));
    case SizeEstimate::Case::none:
    case SizeEstimate::Case::unavailable:
        break;
    }
    return QStringLiteral("—");
}

int EditorTexts::storedFps(double sliderValue)
{
    // Halves round away from zero, so 12.5 stores 13.
    return static_cast<int>(std::lround(sliderValue));
}

} // namespace Loopra
