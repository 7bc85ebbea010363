#include "Loopra/Model/EditorText.h"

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

QString EditorText::byteCountText(qint64 bytes)
{
    // Each unit keeps its own rounding: 999,999 bytes read "1000 KB".
    const double megabytes = static_cast<double>(bytes) / 1'000'000;
    if (megabytes >= 100)
        return QString::asprintf("%.0f MB", megabytes);
    if (megabytes >= 10)
        return QString::asprintf("%.1f MB", megabytes);
    if (megabytes >= 1)
        return QString::asprintf("%.2f MB", megabytes);
    return QString::asprintf("%.0f KB", std::max(static_cast<double>(bytes) / 1'000, 1.0));
}

} // namespace Loopra
