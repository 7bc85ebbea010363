#include "Platform/Files/ByteCount.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>

namespace Platform {

QString ByteCount::format(qint64 bytes)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const bool negative = bytes < 0;
    const double magnitude = std::fabs(static_cast<double>(bytes));
    const QString sign = negative ? QStringLiteral("-") : QString();

    if (magnitude < 1000.0) {
        const auto count = static_cast<qint64>(magnitude);
        return sign + english.toString(count) + (count == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }

    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    static const int decimals[] = {0, 1, 2, 2, 2, 2};
    double value = magnitude / 1000.0;
    int unit = 0;
    while (unit < 5) {
        const double scale = std::pow(10.0, decimals[unit]);
        const double rounded = std::round(value * scale) / scale;
        if (rounded < 1000.0)
            break;
        value /= 1000.0;
        ++unit;
    }
    const double scale = std::pow(10.0, decimals[unit]);
    const double rounded = std::round(value * scale) / scale;
    QString number = english.toString(rounded, 'f', decimals[unit]);
    if (number.contains(u'.')) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    return sign + number + u' ' + QString::fromLatin1(units[unit]);
}

} // namespace Platform
