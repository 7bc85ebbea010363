/*
 * Both readings go through a DatePattern built anew on each call with the system's time zone;
 * formatNow() merely supplies the current moment.
 */
#include "Relabo/Editors/FormatNow.h"

#include "Relabo/Engine/DatePattern.h"

#include <QTimeZone>

namespace Relabo {

QString formatNow(const QString& format) { return formatAt(format, QDateTime::currentDateTime()); }

QString formatAt(const QString& format, const QDateTime& moment)
{
    return DatePattern(format, QTimeZone::systemTimeZone()).format(moment);
}

} // namespace Relabo
