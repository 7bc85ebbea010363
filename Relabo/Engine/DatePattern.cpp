#include "Relabo/Engine/DatePattern.h"

#include <array>
#include <cstdlib>

namespace Relabo {
namespace {

constexpr std::array<const char*, 12> monthNames{"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> dayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 4> quarterNames{"1st quarter", "2nd quarter", "3rd quarter", "4th quarter"};

bool isPatternLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

QString padded(qint64 value, int width)
{
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -value : value);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    return negative ? QLatin1Char('-') + digits : digits;
}

// Names by width: 3 and less abbreviated, 4 wide, 5 narrow, 6 short (days).
QString named(const char* wide, int count)
{
    const QString name = QString::fromLatin1(wide);
    if (count == 4)
        return name;
    if (count == 5)
        return name.left(1);
    if (count == 6)
        return name.left(2);
    return name.left(3);
}

// 0 for Sunday ... 6 for Saturday.
int sundayBased(const QDate& date) { return date.dayOfWeek() % 7; }

QDate weekStart(const QDate& date) { return date.addDays(-sundayBased(date)); }

// US weeks: a week runs from Sunday, and the week holding 1 January is week 1.
std::pair<int, int> usWeek(const QDate& date)
{
    const QDate start = weekStart(date);
    const QDate end = start.addDays(6);
    if (end.year() != date.year() && end.month() == 1)
        return {end.year(), 1};
    const QDate firstStart = weekStart(QDate(date.year(), 1, 1));
    return {date.year(), int(firstStart.daysTo(start) / 7) + 1};
}

QString offsetText(int seconds, bool colon, bool minutesAlways, bool withSeconds)
{
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int total = std::abs(seconds);
    const int hours = total / 3600;
    const int minutes = (total / 60) % 60;
    const int rest = total % 60;
    QString text = sign + padded(hours, 2);
    if (minutesAlways || minutes != 0 || (withSeconds && rest != 0))
        text += (colon ? QStringLiteral(":") : QString()) + padded(minutes, 2);
    if (withSeconds && rest != 0)
        text += (colon ? QStringLiteral(":") : QString()) + padded(rest, 2);
    return text;
}

QString gmtText(int seconds, bool longForm)
{
    if (seconds == 0)
        return QStringLiteral("GMT");
    if (longForm)
        return QStringLiteral("GMT") + offsetText(seconds, true, true, false);
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int total = std::abs(seconds);
    QString text = QStringLiteral("GMT") + sign + QString::number(total / 3600);
    if ((total / 60) % 60 != 0)
        text += QLatin1Char(':') + padded((total / 60) % 60, 2);
    return text;
}

QString isoOffset(int seconds, int count, bool zeroAsZ)
{
    if (seconds == 0 && zeroAsZ)
        return QStringLiteral("Z");
    switch (count) {
    case 1:
        return offsetText(seconds, false, false, false);
    case 2:
        return offsetText(seconds, false, true, false);
    case 3:
        return offsetText(seconds, true, true, false);
    case 4:
        return offsetText(seconds, false, true, true);
    default:
        return offsetText(seconds, true, true, true);
    }
}

QString dayPeriod(const QTime& time, QChar letter, int count)
{
    const bool am = time.hour() < 12;
    const bool exact = time.minute() == 0 && time.second() == 0 && time.msec() == 0;
    if (letter == QLatin1Char('b') && exact && (time.hour() == 0 || time.hour() == 12)) {
        if (count == 5)
            return time.hour() == 0 ? QStringLiteral("mi") : QStringLiteral("n");
        return time.hour() == 0 ? QStringLiteral("midnight") : QStringLiteral("noon");
    }
    if (letter == QLatin1Char('B')) {
        if (exact && time.hour() == 12)
            return count == 5 ? QStringLiteral("n") : QStringLiteral("noon");
        const int h = time.hour();
        if (h >= 6 && h < 12)
            return QStringLiteral("in the morning");
        if (h >= 12 && h < 18)
            return QStringLiteral("in the afternoon");
        if (h >= 18 && h < 21)
            return QStringLiteral("in the evening");
        return QStringLiteral("at night");
    }
    if (count == 5)
        return am ? QStringLiteral("a") : QStringLiteral("p");
    return am ? QStringLiteral("AM") : QStringLiteral("PM");
}

QString zoneName(const QTimeZone& zone, const QDateTime& local, int count, bool generic)
{
    const int offset = local.offsetFromUtc();
    if (count >= 4) {
        const QString name = generic
                                 ? zone.displayName(QTimeZone::GenericTime, QTimeZone::LongName, QLocale::c())
                                 : zone.displayName(local, QTimeZone::LongName, QLocale::c());
        return name.isEmpty() ? gmtText(offset, true) : name;
    }
    // Abbreviations that are words ("CET", "PST", "UTC"); a bare offset reads as GMT.
    const QString abbreviation = zone.abbreviation(local);
    if (!abbreviation.isEmpty() && abbreviation.front().isLetter())
        return abbreviation;
    return gmtText(offset, false);
}

QString zoneIdentity(const QTimeZone& zone, int count)
{
    const QString id = QString::fromUtf8(zone.id());
    QString city = id.section(QLatin1Char('/'), -1).replace(QLatin1Char('_'), QLatin1Char(' '));
    switch (count) {
    case 1:
        return QStringLiteral("unk");
    case 2:
        return id;
    case 3:
        return city;
    default:
        return city + QStringLiteral(" Time");
    }
}

} // namespace

DatePattern::DatePattern(const QString& pattern, const QTimeZone& zone)
    : m_zone(zone.isValid() ? zone : QTimeZone::utc())
{
    auto addText = [this](const QString& text) {
        if (text.isEmpty())
            return;
        if (!m_fields.isEmpty() && m_fields.last().letter.isNull())
            m_fields.last().text += text;
        else
            m_fields.append(Field{QChar(), 0, text});
    };

    const qsizetype size = pattern.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            // '' is one quote mark; otherwise text runs to the closing quote.
            if (i + 1 < size && pattern.at(i + 1) == QLatin1Char('\'')) {
                addText(QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString quoted;
            ++i;
            while (i < size) {
                if (pattern.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < size && pattern.at(i + 1) == QLatin1Char('\'')) {
                        quoted += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                quoted += pattern.at(i++);
            }
            addText(quoted);
            continue;
        }
        if (isPatternLetter(c)) {
            int count = 0;
            while (i < size && pattern.at(i) == c) {
                ++count;
                ++i;
            }
            m_fields.append(Field{c, count, {}});
            continue;
        }
        addText(QString(c));
        ++i;
    }
}

QString DatePattern::format(const QDateTime& moment) const
{
    if (m_fields.isEmpty())
        return {};
    const QDateTime local = moment.toTimeZone(m_zone);
    const QDate date = local.date();
    const QTime time = local.time();
    const int offset = local.offsetFromUtc();
    const int year = date.year();  // Qt has no year 0: -1 is 1 BC
    const int eraYear = year > 0 ? year : -year;

    QString out;
    for (const Field& field : m_fields) {
        if (field.letter.isNull()) {
            out += field.text;
            continue;
        }
        const int n = field.count;
        switch (field.letter.toLatin1()) {
        case 'G':
            out += n == 4 ? (year > 0 ? QStringLiteral("Anno Domini") : QStringLiteral("Before Christ"))
                 : n == 5 ? (year > 0 ? QStringLiteral("A") : QStringLiteral("B"))
                          : (year > 0 ? QStringLiteral("AD") : QStringLiteral("BC"));
            break;
        case 'y':
            out += n == 2 ? padded(eraYear % 100, 2) : padded(eraYear, n);
            break;
        case 'Y': {
            const int weekYear = usWeek(date).first;
            out += n == 2 ? padded(weekYear % 100, 2) : padded(weekYear, n);
            break;
        }
        case 'u':
            out += padded(year > 0 ? year : year + 1, n);
            break;
        case 'U':
        case 'r':
            out += padded(year > 0 ? year : year + 1, n);
            break;
        case 'Q':
        case 'q': {
            const int quarter = (date.month() - 1) / 3 + 1;
            out += n <= 2 ? padded(quarter, n)
                 : n == 3 ? QStringLiteral("Q") + QString::number(quarter)
                 : n == 4 ? QString::fromLatin1(quarterNames[quarter - 1])
                          : QString::number(quarter);
            break;
        }
        case 'M':
        case 'L':
            out += n <= 2 ? padded(date.month(), n) : named(monthNames[date.month() - 1], n == 6 ? 3 : n);
            break;
        case 'w':
            out += padded(usWeek(date).second, n);
            break;
        case 'W': {
            const QDate firstStart = weekStart(QDate(year, date.month(), 1));
            out += padded(firstStart.daysTo(weekStart(date)) / 7 + 1, n);
            break;
        }
        case 'd':
            out += padded(date.day(), n);
            break;
        case 'D':
            out += padded(date.dayOfYear(), n);
            break;
        case 'F':
            out += padded((date.day() - 1) / 7 + 1, n);
            break;
        case 'g':
            out += padded(date.toJulianDay() - 2400001, n);
            break;
        case 'E':
            out += named(dayNames[sundayBased(date)], n);
            break;
        case 'e':
        case 'c':
            out += n <= 2 ? padded(sundayBased(date) + 1, field.letter == QLatin1Char('c') ? 1 : n)
                          : named(dayNames[sundayBased(date)], n);
            break;
        case 'a':
        case 'b':
        case 'B':
            out += dayPeriod(time, field.letter, n);
            break;
        case 'h':
            out += padded(time.hour() % 12 == 0 ? 12 : time.hour() % 12, n);
            break;
        case 'H':
            out += padded(time.hour(), n);
            break;
        case 'K':
            out += padded(time.hour() % 12, n);
            break;
        case 'k':
            out += padded(time.hour() == 0 ? 24 : time.hour(), n);
            break;
        case 'm':
            out += padded(time.minute(), n);
            break;
        case 's':
            out += padded(time.second(), n);
            break;
        case 'S': {
            // Fractions are cut, not rounded, and filled with zeros past milliseconds.
            QString fraction = padded(time.msec(), 3);
            fraction = fraction.left(n);
            if (fraction.size() < n)
                fraction += QString(n - fraction.size(), QLatin1Char('0'));
            out += fraction;
            break;
        }
        case 'A':
            out += padded(time.msecsSinceStartOfDay(), n);
            break;
        case 'z':
            out += zoneName(m_zone, local, n, false);
            break;
        case 'v':
            out += zoneName(m_zone, local, n == 4 ? 4 : 1, n == 4);
            break;
        case 'Z':
            out += n <= 3 ? offsetText(offset, false, true, false)
                 : n == 4 ? gmtText(offset, true)
                          : isoOffset(offset, 5, true);
            break;
        case 'O':
            out += gmtText(offset, n >= 4);
            break;
        case 'V':
            out += zoneIdentity(m_zone, n);
            break;
        case 'X':
            out += isoOffset(offset, n, true);
            break;
        case 'x':
            out += isoOffset(offset, n, false);
            break;
        default:
            // Letters the standard keeps for later mean nothing yet; they stay as typed.
            out += QString(n, field.letter);
            break;
        }
    }
    return out;
}

} // namespace Relabo
