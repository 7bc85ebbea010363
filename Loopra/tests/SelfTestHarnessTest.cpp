#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/FrameDifference.h"
#include "Loopra/SelfTest/PaletteChecks.h"
#include "Loopra/SelfTest/ProgressProbe.h"
#include "Loopra/SelfTest/SelfTest.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

using namespace Loopra::SelfTest;

TEST(SelfTestHarness, CheckLinesShowTheDetailWheneverThereIsOne)
{
    struct Case {
        bool passed;
        QString detail;
        QString line;
    };
    const QList<Case> cases = {
        {true, {}, "PASS  loops"},
        {true, "Optional(0)", "PASS  loops  [Optional(0)]"},
        {false, {}, "FAIL  loops"},
        {false, "nil", "FAIL  loops  [nil]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckRecorder::line("loops", c.passed, c.detail), c.line);
    EXPECT_EQ(CheckRecorder::summaryLine(0), "All checks passed.");
    EXPECT_EQ(CheckRecorder::summaryLine(3), "3 check(s) FAILED.");

    CheckRecorder checks;
    checks.check("a", true);
    checks.check("b", false, "x");
    checks.note("not a check");
    checks.check("c", false);
    EXPECT_EQ(checks.failures(), 2);
}

TEST(SelfTestHarness, ProgressProbeForgivesOnlyTinyStepsBack)
{
    struct Case {
        QList<double> values;
        bool ranToTheEnd;
    };
    const QList<Case> cases = {
        {{0, 0.5, 0.49995, 1}, true},
        {{0, 0.5, 0.4, 1}, false},
        {{0, 0.5, 0.998}, false},
        {{0, 0.9995}, true},
    };
    for (const Case& c : cases) {
        ProgressProbe probe;
        for (double value : c.values)
            probe.note(value);
        EXPECT_EQ(probe.ranToTheEnd(), c.ranToTheEnd) << c.values.size() << " values ending " << c.values.last();
    }
    ProgressProbe keeps;
    for (double value : {0.0, 0.5, 0.49995, 1.0})
        keeps.note(value);
    EXPECT_TRUE(keeps.steady);
    ProgressProbe clears;
    for (double value : {0.0, 0.5, 0.4, 1.0})
        clears.note(value);
    EXPECT_FALSE(clears.steady);
}

TEST(SelfTestHarness, FrameDifferencesIgnoreAlphaAndPunishMismatches)
{
    const QByteArray black("\x00\x00\x00\xff\x00\x00\x00\xff", 8);
    const QByteArray grey("\x1e\x1e\x1e\x00\x00\x00\x00\x00", 8);
    EXPECT_EQ(frameDifference(black, QByteArray()), 255);
    EXPECT_EQ(frameDifference(QByteArray(), QByteArray()), 255);
    EXPECT_EQ(frameDifference(black, black), 0);
    EXPECT_DOUBLE_EQ(frameDifference(black, grey), 15); // 30 on one pixel, 0 on the other

    EXPECT_EQ(meanDifference({}, {}), 255);
    EXPECT_EQ(meanDifference({black}, {black, black}), 255);
    EXPECT_EQ(meanDifference({black, grey}, {black, grey}), 0);
    EXPECT_DOUBLE_EQ(meanDifference({black, black}, {black, grey}), 7.5);
}

TEST(SelfTestHarness, RandomFramesFollowTheirState)
{
    QByteArray palette;
    for (int i = 0; i < 256; ++i)
        palette.append(char(i)).append(char(255 - i)).append(char(i / 2));
    std::uint64_t first = 7;
    std::uint64_t second = 7;
    const QByteArray a = randomFrame(5, 3, palette, first);
    const QByteArray b = randomFrame(5, 3, palette, second);
    ASSERT_EQ(a.size(), 5 * 3 * 4);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, 7u);
    // The state moved on, so the next frame differs.
    EXPECT_NE(randomFrame(5, 3, palette, first), a);
    for (qsizetype i = 0; i < a.size(); i += 4) {
        EXPECT_EQ(uchar(a[i + 3]), 255);
        EXPECT_EQ(uchar(a[i + 1]), 255 - uchar(a[i])); // a palette entry, whole
    }
}

namespace {

// Standard output of the work, caught through a file of the test's own.
QString captured(const QString& file, const std::function<void()>& work)
{
    std::fflush(stdout);
    const int saved = dup(fileno(stdout));
    FILE* out = std::fopen(QFile::encodeName(file).constData(), "w");
    dup2(fileno(out), fileno(stdout));
    work();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::fclose(out);
    QFile read(file);
    read.open(QIODevice::ReadOnly);
    return QString::fromUtf8(read.readAll());
}

} // namespace

TEST(SelfTestHarness, AFolderThatCannotBeMadeEndsTheRunAndTheNextStartsFromZero)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString blocker = dir.filePath("plain-file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    bool failedRun = true;
    const QString out = captured(dir.filePath("one.txt"), [&] { failedRun = run(blocker); });
    EXPECT_FALSE(failedRun);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("FAIL  self-test ran to the end  [")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "1 check(s) FAILED.");

    bool secondRun = false;
    const QString again = captured(dir.filePath("two.txt"), [&] { secondRun = run(dir.path()); });
    EXPECT_TRUE(secondRun) << again.toStdString();
    EXPECT_TRUE(again.endsWith("All checks passed.\n"));
    EXPECT_FALSE(again.contains("FAIL"));
    // The working folder went away with the run.
    EXPECT_TRUE(QDir(dir.path()).entryList({QString(folderPrefix) + '*'}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST(SelfTestHarness, PaletteMeasuresOnDrawnPictures)
{
    const QByteArray sixtyFour = Loopra::SelfTest::makeSixtyFourColours();
    EXPECT_EQ(Loopra::SelfTest::distinctColours(sixtyFour), 64);
    EXPECT_EQ(Loopra::SelfTest::makeGradient(256, 192), Loopra::SelfTest::makeGradient(256, 192));

    // Two pixels, mapped onto a black-and-white palette.
    const QByteArray picture("\x00\x00\x00\xff\x1e\x1e\x1e\xff", 8);
    Loopra::Palette palette;
    palette.rgb = QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    EXPECT_EQ(Loopra::SelfTest::meanMappingError(picture, QByteArray("\x00\x00", 2), palette), 15);
    EXPECT_DOUBLE_EQ(Loopra::SelfTest::meanMappingError(picture, QByteArray("\x01\x00", 2), palette), (765 + 90) / 6.0);
    // Lower than one block: no block, no number.
    EXPECT_TRUE(std::isnan(Loopra::SelfTest::blockError(picture, QByteArray("\x00\x00", 2), palette, 2, 1)));

    // An 8 × 8 grey block shown as alternating black and white keeps its
    // average closely, shown all black it loses all of it.
    const QByteArray grey(8 * 8 * 4, char(128));
    QByteArray checker(64, '\0');
    for (int p = 0; p < 64; ++p)
        checker[p] = char((p + p / 8) % 2);
    EXPECT_DOUBLE_EQ(Loopra::SelfTest::blockError(grey, checker, palette, 8, 8), (64 * 128 - 32 * 255) / 64.0);
    EXPECT_DOUBLE_EQ(Loopra::SelfTest::blockError(grey, QByteArray(64, '\0'), palette, 8, 8), 128);
}
