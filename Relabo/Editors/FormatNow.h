#pragma once

#include <QDateTime>
#include <QString>

namespace Relabo {

// The present moment written in a date format, by the very formatter that
// writes dates into names (fixed English, the machine's time zone), so a
// sample reads as the names will.
QString formatNow(const QString& format);
QString formatAt(const QString& format, const QDateTime& moment);

} // namespace Relabo
