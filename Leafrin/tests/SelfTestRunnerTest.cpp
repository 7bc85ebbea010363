/*
 * Checks the self-test's report lines, its failure count and a complete run seen from outside. The
 * run builds two PDFs in a temporary folder of its own, puts its own checks around those of a
 * passed-in callback, prints one line for each and returns true only when none failed. The tests
 * read the captured output and look on disk for the folder once the run is over.
 */
#include "Leafrin/SelfTest/Checks.h"
#include "Leafrin/SelfTest/SelfTest.h"
#include "Leafrin/Bench/LoadedPdf.h"

#include <QFileInfo>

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
    // TMPDIR is where Qt looks for the temporary path on Unix, so pointing it at an empty folder
    // makes anything the run leaves behind show up in the listing.
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(own.path()));
    const bool passed = Leafrin::SelfTest::run();
    const QStringList left = QDir(own.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // A null value means the variable was not set at all, which differs from set but empty, so it
    // is removed and not put back as an empty string.
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
    EXPECT_TRUE(passed);
    EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char(' ')));
}

TEST(SelfTestRun, TwoFailuresAreSummedAfterAnEmptyLineAndTheFolderStillGoes)
{
    QString folder;
    testing::internal::CaptureStdout();
    const bool passed = Leafrin::SelfTest::run(
        [&](Checks& checks, const Leafrin::LoadedPdf& report, const Leafrin::LoadedPdf&, const QString& runFolder) {
            folder = runFolder;
            checks.check(QStringLiteral("merge: one"), false);
            // The first PDF has 4 pages, so this check passes between two failing ones and shows
            // that a pass adds nothing to the total of 2.
            checks.check(QStringLiteral("merge: two"), report.document.pageCount() == 4, QStringLiteral("detail"));
            checks.check(QStringLiteral("merge: three"), false, QStringLiteral("why"));
        });
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_FALSE(passed);
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QLatin1String(Leafrin::SelfTest::folderPrefix)));
    EXPECT_FALSE(QFileInfo::exists(folder));
    const QStringList lines = output.split(QLatin1Char('\n'));
    // Six check lines, the empty one and the total make eight; stopping here on fewer keeps the
    // indexes below in range.
    ASSERT_GE(lines.size(), 8) << qPrintable(output);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("PASS  generated PDFs open  (4 + 3 pages, "))) << qPrintable(lines[0]);
    EXPECT_EQ(lines[1], "PASS  generated pages carry text");
    EXPECT_EQ(lines[2], "FAIL  merge: one");
    EXPECT_EQ(lines[3], "PASS  merge: two  (detail)");
    EXPECT_EQ(lines[4], "FAIL  merge: three  (why)");
    EXPECT_EQ(lines[5], "PASS  original files are byte-for-byte unchanged");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "2 check(s) failed.");
}
