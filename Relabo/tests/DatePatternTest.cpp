#include "Relabo/Engine/DatePattern.h"
#include "Fixtures.h"

using namespace Relabo;

namespace {

struct PatternCase {
    QString pattern;
    QString text;
};

// Tuesday 5 March 2024, 14:07:09.042 in the zone of the case.
QDateTime moment(const QTimeZone& zone)
{
    return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 42), zone);
}

void expectAll(const QList<PatternCase>& cases, const QDateTime& when, const QTimeZone& zone)
{
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        EXPECT_EQ(DatePattern(c.pattern, zone).format(when), c.text);
    }
}

} // namespace

TEST(DatePattern, FieldsOfTheStandard)
{
    const QTimeZone utc = QTimeZone::utc();
    expectAll(
        {
            {"yyyy-MM-dd", "2024-03-05"},
            {"yyyy-MM-dd HH:mm", "2024-03-05 14:07"},
            {"yy", "24"},
            {"y", "2024"},
            {"yyyyy", "02024"},
            {"M/d", "3/5"},
            {"MMM", "Mar"},
            {"MMMM", "March"},
            {"MMMMM", "M"},
            {"LLLL", "March"},
            {"EEE d MMM", "Tue 5 Mar"},
            {"EEEE", "Tuesday"},
            {"EEEEE", "T"},
            {"EEEEEE", "Tu"},
            {"e", "3"},
            {"D", "65"},
            {"DDD", "065"},
            {"Q", "1"},
            {"QQQ", "Q1"},
            {"QQQQ", "1st quarter"},
            {"h:mm a", "2:07 PM"},
            {"hh", "02"},
            {"K", "2"},
            {"k", "14"},
            {"ss", "09"},
            {"S", "0"},
            {"SSS", "042"},
            {"SSSSS", "04200"},
            {"G", "AD"},
            {"GGGG", "Anno Domini"},
            {"w", "10"},
            {"W", "2"},
            {"F", "1"},
            {"", ""},
        },
        moment(utc), utc);
}

TEST(DatePattern, QuotedTextStaysAsWritten)
{
    const QTimeZone utc = QTimeZone::utc();
    expectAll(
        {
            {"'Week' w", "Week 10"},
            {"HH 'o''clock'", "14 o'clock"},
            {"yyyy''MM", "2024'03"},
            {"'unclosed yyyy", "unclosed yyyy"},
            {"yyyy.MM.dd_HH-mm", "2024.03.05_14-07"},
            {"d/M/yy", "5/3/24"},
            {"dd\u00B7MM", "05\u00B703"},
        },
        moment(utc), utc);
}

TEST(DatePattern, TheZoneDecidesTheWallClock)
{
    const QTimeZone tokyo("Asia/Tokyo");
    ASSERT_TRUE(tokyo.isValid());
    const QDateTime noonUtc(QDate(2023, 12, 31), QTime(20, 0), QTimeZone::utc());
    expectAll(
        {
            {"yyyy-MM-dd HH:mm", "2024-01-01 05:00"},
            {"Z", "+0900"},
            {"ZZZZZ", "+09:00"},
            {"xxx", "+09:00"},
            {"O", "GMT+9"},
            {"ZZZZ", "GMT+09:00"},
            {"VV", "Asia/Tokyo"},
        },
        noonUtc, tokyo);

    const QTimeZone utc = QTimeZone::utc();
    expectAll({{"X", "Z"}, {"x", "+00"}, {"XXX", "Z"}, {"O", "GMT"}}, noonUtc, utc);

    const QTimeZone kolkata("Asia/Kolkata");
    ASSERT_TRUE(kolkata.isValid());
    expectAll({{"O", "GMT+5:30"}, {"X", "+0530"}, {"ZZZZZ", "+05:30"}}, noonUtc, kolkata);
}

TEST(DatePattern, UsWeeksStartOnSundayAndTheWeekOfNewYearIsWeekOne)
{
    const QTimeZone utc = QTimeZone::utc();
    // 31 December 2024 is a Tuesday; its week holds 1 January 2025.
    const QDateTime lastDay(QDate(2024, 12, 31), QTime(12, 0), utc);
    EXPECT_EQ(DatePattern("Y-w", utc).format(lastDay), QStringLiteral("2025-1"));
    EXPECT_EQ(DatePattern("y-w", utc).format(lastDay), QStringLiteral("2024-1"));
    // Sunday 7 January 2024 starts week 2.
    EXPECT_EQ(DatePattern("w", utc).format(QDateTime(QDate(2024, 1, 7), QTime(0, 0), utc)), QStringLiteral("2"));
    EXPECT_EQ(DatePattern("w", utc).format(QDateTime(QDate(2024, 1, 6), QTime(0, 0), utc)), QStringLiteral("1"));
}

TEST(DatePattern, MidnightAndNoon)
{
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime midnight(QDate(2024, 1, 1), QTime(0, 0), utc);
    const QDateTime noon(QDate(2024, 1, 1), QTime(12, 0), utc);
    EXPECT_EQ(DatePattern("h a k", utc).format(midnight), QStringLiteral("12 AM 24"));
    EXPECT_EQ(DatePattern("h a K", utc).format(noon), QStringLiteral("12 PM 0"));
    EXPECT_EQ(DatePattern("b", utc).format(noon), QStringLiteral("noon"));
    EXPECT_EQ(DatePattern("B", utc).format(QDateTime(QDate(2024, 1, 1), QTime(8, 0), utc)),
              QStringLiteral("in the morning"));
}
