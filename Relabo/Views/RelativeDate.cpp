/*
 * Puts the gap between two moments into English words by trying units from the year down to the
 * second and taking the first that fits. Months and years count as 30 and 365 days, so the answer
 * follows elapsed time, not the calendar.
 */
#include "Relabo/Views/RelativeDate.h"

#include <array>
#include <cstdlib>

namespace Relabo {
namespace {

struct Unit {
    qint64 seconds;
    const char* one;
    const char* many;
    // The named form of one unit back and forward; none for seconds to hours.
    const char* last;
    const char* next;
};

// Must stay sorted from longest to shortest, since the first match wins.
constexpr std::array<Unit, 7> units{{
    {365 * 86400, "year", "years", "last year", "next year"},
    {30 * 86400, "month", "months", "last month", "next month"},
    {7 * 86400, "week", "weeks", "last week", "next week"},
    {86400, "day", "days", "yesterday", "tomorrow"},
    {3600, "hour", "hours", nullptr, nullptr},
    {60, "minute", "minutes", nullptr, nullptr},
    {1, "second", "seconds", nullptr, nullptr},
}};

} // namespace

QString RelativeDate::text(const QDateTime& moment, const QDateTime& now)
{
    const qint64 difference = moment.secsTo(now);  // positive: in the past
    const qint64 distance = std::llabs(difference);
    if (distance < 1)
        return QStringLiteral("now");
    for (const Unit& unit : units) {
        if (distance < unit.seconds)
            continue;
        // Rounds down: 90000 seconds ago gives 1 day, so "yesterday"; 7200 seconds ahead gives "in
        // 2 hours".
        const qint64 count = distance / unit.seconds;
        if (count == 1 && unit.last)
            return QString::fromLatin1(difference > 0 ? unit.last : unit.next);
        const QString amount =
            QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? unit.one : unit.many));
        return difference > 0 ? amount + QStringLiteral(" ago") : QStringLiteral("in ") + amount;
    }
    return QStringLiteral("now");
}

} // namespace Relabo
