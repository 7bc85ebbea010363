#include "Platform/Files/ByteCount.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
constexpr int kLastUnit = 5;

// A count of kilobytes as it is shown: the number, rounded to its unit's
// decimals (none for kilobytes, one for megabytes, two above), and its unit.
struct Shown {
    double number = 0;
    int unit = 0;
    int decimals = 0;
};

double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Moves up a unit for as long as the number, rounded as it will be shown,
// reaches 1000.
Shown shown(double kilobytes)
{
    Shown at{kilobytes, 0, 0};
    while (at.unit < kLastUnit && rounded(at.number, at.decimals) >= 1000.0) {
        at.number /= 1000.0;
        ++at.unit;
        at.decimals = std::min(at.unit, 2);
    }
    at.number = rounded(at.number, at.decimals);
    return at;
}

} // namespace

QString ByteCount::format(qint64 bytes)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString sign = bytes < 0 ? QStringLiteral("-") : QString();
    const double magnitude = std::fabs(static_cast<double>(bytes));

    if (magnitude < 1000.0) {
        const auto count = static_cast<qint64>(magnitude);
        return sign + english.toString(count) + (count == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }

    const Shown at = shown(magnitude / 1000.0);
    QString number = english.toString(at.number, 'f', at.decimals);
    if (number.contains(u'.')) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    return sign + number + u' ' + QString::fromLatin1(kUnits[at.unit]);
}

} // namespace Platform
