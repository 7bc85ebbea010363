#include "Loopra/Model/EditorText.h"

#include "Platform/Files/ByteCount.h"

#include <algorithm>
#include <cmath>

namespace Loopra {

QString EditorText::clockText(double seconds)
{
    const double t = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    const qint64 minutes = static_cast<qint64>(std::floor(t)) / 60;
    const double rest = t - static_cast<double>(minutes) * 60;
    return QString::asprintf("%lld:%05.2f", static_cast<long long>(minutes), rest);
}

QString EditorText::durationText(double seconds)
{
    if (seconds >= 60)
        return clockText(seconds);
    return QString::asprintf("%.1f s", seconds);
}

QString EditorText::byteCountText(qint64 bytes) { return Platform::ByteCount::threeFigures(bytes); }

} // namespace Loopra
