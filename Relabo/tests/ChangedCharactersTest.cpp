#include "Relabo/Views/ChangedCharacters.h"
#include "Relabo/Views/RelativeDate.h"
#include "Fixtures.h"

#include <QTimeZone>

using namespace Relabo;

namespace {

// Runs written as "piece/changed" or "piece/same", one after another.
QString written(const ChangedRuns& runs)
{
    QStringList parts;
    for (const ChangedRun& run : runs)
        parts.append(run.text + (run.changed ? QStringLiteral("/changed") : QStringLiteral("/same")));
    return parts.join(QStringLiteral(" "));
}

} // namespace

TEST(ChangedCharacters, MarksWholeChangedStretches)
{
    struct Case {
        QString old;
        QString renamed;
        QString runs;
    };
    const QList<Case> cases{
        {"report.txt", "report.txt", "report.txt/same"},
        {"IMG_0001.jpg", "2024-05-01_IMG_0001.jpg", "2024-05-01_/changed IMG_0001.jpg/same"},
        {"budget 2023.xlsx", "budget 2024.xlsx", "budget 202/same 4/changed .xlsx/same"},
        {"draft.txt", "final.txt", "final/changed .txt/same"},
        {"abcdef", "xbcy", "xbcy/changed"},
        {"xy", "yx", "yx/changed"},
        {"IMG_0001.jpg", "img_0001.jpg", "img/changed _0001.jpg/same"},
        // A short match counts at the very start or end of both names.
        {"ab-x", "ab+y", "ab/same +y/changed"},
        {"", "new.txt", "new.txt/changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old.toStdString() + " -> " + c.renamed.toStdString());
        EXPECT_EQ(written(ChangedCharacters::of(c.old, c.renamed)), c.runs);
    }
    EXPECT_TRUE(ChangedCharacters::of(QStringLiteral("old.txt"), QString()).isEmpty());
}

TEST(ChangedCharacters, ComparesUpTo512Characters)
{
    const QString base(511, QLatin1Char('a'));
    const QString compared = base + QLatin1Char('b');  // 512 characters
    EXPECT_EQ(written(ChangedCharacters::of(compared, compared)), compared + QStringLiteral("/same"));
    const QString longer = compared + QLatin1Char('c');  // 513
    EXPECT_EQ(written(ChangedCharacters::of(longer, longer)), longer + QStringLiteral("/changed"));
    EXPECT_EQ(written(ChangedCharacters::of(compared, longer)), longer + QStringLiteral("/changed"));
    EXPECT_EQ(written(ChangedCharacters::of(longer, compared)), compared + QStringLiteral("/changed"));
}

TEST(ChangedCharacters, CountsUserPerceivedCharacters)
{
    const QString composed = QStringLiteral("caf\u00e9 menu.txt");
    const QString decomposed = QStringLiteral("cafe\u0301 menu.txt");
    EXPECT_EQ(written(ChangedCharacters::of(composed, decomposed)), decomposed + QStringLiteral("/same"));

    // A flag is one character: swapping one flag for another changes one character, whole.
    const QString portugal = QStringLiteral("\U0001F1F5\U0001F1F9 trip.jpg");
    const QString spain = QStringLiteral("\U0001F1EA\U0001F1F8 trip.jpg");
    const ChangedRuns runs = ChangedCharacters::of(portugal, spain);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0], (ChangedRun{QStringLiteral("\U0001F1EA\U0001F1F8"), true}));
    EXPECT_EQ(runs[1], (ChangedRun{QStringLiteral(" trip.jpg"), false}));
}

TEST(RelativeDate, SpeaksOfAMomentRelativeToNow)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
    const QList<std::pair<qint64, QString>> cases{
        {0, "now"},
        {-1, "1 second ago"},
        {-45, "45 seconds ago"},
        {-60, "1 minute ago"},
        {-5 * 60, "5 minutes ago"},
        {-3 * 3600, "3 hours ago"},
        {-86400, "yesterday"},
        {-3 * 86400, "3 days ago"},
        {-7 * 86400, "last week"},
        {-14 * 86400, "2 weeks ago"},
        {-40 * 86400, "last month"},
        {-400 * 86400, "last year"},
        {-800 * 86400, "2 years ago"},
        {2 * 3600, "in 2 hours"},
        {86400, "tomorrow"},
    };
    for (const auto& [offset, words] : cases) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(RelativeDate::text(now.addSecs(offset), now), words);
    }
}
