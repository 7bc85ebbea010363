#include "Loopra/Views/EditorTexts.h"

#include "Loopra/Model/EditorText.h"

#include <algorithm>
#include <cmath>

namespace Loopra {

QString EditorTexts::rangeText(const Selection& selection)
{
    return EditorText::clockText(selection.start) + QStringLiteral(" – ") + EditorText::clockText(selection.end);
}

QString EditorTexts::selectedText(const Selection& selection)
{
    return EditorText::durationText(std::max(0.0, selection.end - selection.start))
           + QStringLiteral(" selected · ← → move the playhead by a frame");
}

int EditorTexts::percent(double progress)
{
    if (!(progress > 0))
        return 0;
    return static_cast<int>(std::floor(std::min(progress, 1.0) * 100));
}

QString EditorTexts::factsLine(double duration, qint64 bytes, double fps)
{
    QStringList parts{EditorText::durationText(duration)};
    if (bytes > 0)
        parts.append(EditorText::byteCountText(bytes));
    parts.append(QString::number(std::lround(fps)) + QStringLiteral(" fps"));
    return parts.join(QStringLiteral(" · "));
}

int EditorTexts::storedFps(double sliderValue)
{
    return static_cast<int>(std::lround(sliderValue));
}

} // namespace Loopra
