/*
 * Turns slider values into short texts, with cut-offs that show "Off" in place of a zero.
 */
#include "Kadrel/Views/SliderText.h"

#include <cmath>

namespace Kadrel {

QString SliderText::percent(double value) { return QString::number(qint64(std::round(value * 100))) + u'%'; }

QString SliderText::points(double value)
{
    // Tested before rounding: 0.5 rounds to "1 pt", so "0 pt" can't appear.
    if (value < 0.5)
        return QStringLiteral("Off");
    return QString::number(qint64(std::round(value))) + QStringLiteral(" pt");
}

QString SliderText::shadow(double value) { return value < 0.01 ? QStringLiteral("Off") : percent(value); }

} // namespace Kadrel
