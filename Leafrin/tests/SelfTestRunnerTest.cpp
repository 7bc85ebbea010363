#include "Leafrin/SelfTest/Checks.h"
#include "Leafrin/SelfTest/SelfTest.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Leafrin::SelfTest::Checks;

TEST(SelfTestChecks, LinesShowTheDetailInParenthesesOnlyWhenThereIsOne)
{
    struct Case {
        QString name;
        bool passed;
        QString detail;
        QString line;
    };
    const QList<Case> cases = {
        {QStringLiteral("generated PDFs open"), true, QStringLiteral("4 + 3 pages"),
         QStringLiteral("PASS  generated PDFs open  (4 + 3 pages)")},
        {QStringLiteral("merge: pages keep their order"), true, {}, QStringLiteral("PASS  merge: pages keep their order")},
        {QStringLiteral("split: ranges parse"), false, {}, QStringLiteral("FAIL  split: ranges parse")},
        {QStringLiteral("merge: two PDFs"), false, QStringLiteral("-1 pages"), QStringLiteral("FAIL  merge: two PDFs  (-1 pages)")},
    };
    for (const Case& item : cases)
        EXPECT_EQ(Checks::line(item.name, item.passed, item.detail), item.line) << qPrintable(item.line);
}

TEST(SelfTestChecks, OnlyFailuresAreCounted)
{
    Checks checks;
    checks.check(QStringLiteral("one"), true);
    checks.check(QStringLiteral("two"), false);
    checks.check(QStringLiteral("three"), false, QStringLiteral("why"));
    EXPECT_EQ(checks.failures(), 2);
}

TEST(SelfTestRun, PassesAndLeavesNoFolderBehind)
{
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(own.path()));
    const bool passed = Leafrin::SelfTest::run();
    const QStringList left = QDir(own.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
    EXPECT_TRUE(passed);
    EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char(' ')));
}
