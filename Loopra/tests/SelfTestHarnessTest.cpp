#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/CheckSupport.h"
#include "Loopra/SelfTest/ChipChecks.h"
#include "Loopra/SelfTest/FrameDifference.h"
#include "Loopra/SelfTest/PaletteChecks.h"
#include "Loopra/SelfTest/ProgressProbe.h"
#include "Loopra/SelfTest/SelfTest.h"
#include "Platform/Time/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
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

    // Each run counts from zero: a second failed run reports one failure, not two.
    const QString again = captured(dir.filePath("two.txt"), [&] { run(blocker); });
    EXPECT_TRUE(again.endsWith("\n1 check(s) FAILED.\n")) << again.toStdString();
}

TEST(SelfTestHarness, ARunPastItsLimitIsGivenUpCancelledAndWaitedForBeforeItsFolderGoes)
{
    QTemporaryDir dir;
    // The run says one thing, then its limit passes (the clock is moved on
    // past it); it keeps writing into its folder until it sees it was given
    // up, then takes a moment more to wind down, as an engine between pictures
    // does. The sleeps stand for that work; none orders an event: the run
    // writes until it sees the cancel flag, whenever that comes.
    Platform::ManualClock clock;
    std::atomic_bool ended = false;
    std::atomic_bool sawCancel = false;
    std::atomic_int written = 0;
    QString folderSeen;
    bool passed = true;
    bool endedBeforeReturn = false;
    const QString out = captured(dir.filePath("late.txt"), [&] {
        passed = runWithin(dir.path(), std::chrono::minutes(10), [&](CheckRecorder& checks, const QString& folder) {
            folderSeen = folder;
            QDir().mkpath(folder);
            checks.check("early", true);
            clock.advance(10 * 60);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!checks.cancelled() && std::chrono::steady_clock::now() < giveUp) {
                QFile part(QDir(folder).filePath(QStringLiteral("part-%1").arg(written.fetch_add(1))));
                part.open(QIODevice::WriteOnly);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            sawCancel = checks.cancelled();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            checks.check("late", false);  // after the limit: unheard
            checks.summary();
            ended = true;
            return false;
        }, clock);
        endedBeforeReturn = ended.load();
    });
    EXPECT_FALSE(passed);
    EXPECT_TRUE(endedBeforeReturn) << "the run was left going";
    EXPECT_TRUE(sawCancel) << "the run was never told";
    EXPECT_GT(written.load(), 0);
    EXPECT_EQ(out, "PASS  early\nFAIL  self-test ran to the end  [took longer than 10 minutes]\n1 check(s) FAILED.\n");
    EXPECT_TRUE(folderSeen.startsWith(dir.path() + "/" + folderPrefix)) << folderSeen.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folderSeen)) << "nothing writes into it after it was removed";
    EXPECT_EQ(limitText(std::chrono::minutes(10)), "10 minutes");
    EXPECT_EQ(limitText(std::chrono::milliseconds(300)), "300 ms");
}

TEST(SelfTestHarness, ARunWithinItsLimitIsNotCancelled)
{
    QTemporaryDir dir;
    bool cancelled = true;
    const QString out = captured(dir.filePath("quick.txt"), [&] {
        EXPECT_TRUE(runWithin(dir.path(), std::chrono::seconds(30), [&](CheckRecorder& checks, const QString&) {
            checks.check("quick", true);
            cancelled = checks.cancelled();
            return true;
        }));
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(out, "PASS  quick\n");
}

TEST(SelfTestHarness, ChipLinesAndSummaryHaveTheirOwnForm)
{
    using Kind = CheckRecorder::Kind;
    EXPECT_EQ(CheckRecorder::line("three places to send it", true, {}, Kind::chip), "PASS  chip: three places to send it");
    EXPECT_EQ(CheckRecorder::line("and is named for it", false, "x.mp4", Kind::chip), "FAIL  chip: and is named for it  [x.mp4]");
    EXPECT_EQ(CheckRecorder::summaryLine(0, Kind::chip), "All chip checks passed.");
    EXPECT_EQ(CheckRecorder::summaryLine(2, Kind::chip), "2 chip check(s) FAILED.");
}

TEST(SelfTestHarness, AClosedRecorderStaysSilentAndStopsCounting)
{
    QTemporaryDir dir;
    CheckRecorder checks;
    const QString out = captured(dir.filePath("closed.txt"), [&] {
        checks.check("before", false);
        checks.close();
        checks.check("after", false);
        checks.note("after");
        checks.summary();
    });
    EXPECT_EQ(out, "FAIL  before\n");
    EXPECT_EQ(checks.failures(), 1);
}

TEST(SelfTestHarness, AChipRunWhoseFolderCannotBeMadeSaysSoOnce)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath("plain-file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    bool passed = true;
    const QString out = captured(dir.filePath("chip.txt"), [&] { passed = ChipChecks::run(blocker, std::chrono::minutes(1)); });
    EXPECT_FALSE(passed);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("FAIL  chip: the video jobs ran to the end  [")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "1 chip check(s) FAILED.");
}

TEST(SelfTestHarness, OriginalsCountAsUnchangedOnlyWhenReadableAndEqual)
{
    struct Case {
        QStringList before;
        QStringList after;
        bool unchanged;
    };
    const QList<Case> cases = {
        {{"aa", "bb"}, {"aa", "bb"}, true},
        {{"aa", "bb"}, {"aa", "bc"}, false},
        {{"aa", ""}, {"aa", ""}, false},  // unreadable both times
        {{"aa"}, {"aa", "bb"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChipChecks::unchanged(c.before, c.after), c.unchanged) << c.before.join(',').toStdString();

    QTemporaryDir dir;
    EXPECT_EQ(ChipChecks::fingerprint(dir.filePath("missing")), QString());
    QFile file(dir.filePath("abc"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    EXPECT_EQ(ChipChecks::fingerprint(dir.filePath("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(SelfTestHarness, TheVoiceMemoIsTwoSecondsOfStereoSixteenBit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Voice memo.wav");
    ASSERT_TRUE(ChipChecks::writeTone(path, 2.0));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 44 + 88200 * 4);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    auto le = [&](int at, int count) {
        quint32 value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = value << 8 | quint8(bytes[at + i]);
        return value;
    };
    EXPECT_EQ(le(20, 2), 1u);      // PCM
    EXPECT_EQ(le(22, 2), 2u);      // stereo
    EXPECT_EQ(le(24, 4), 44100u);
    EXPECT_EQ(le(34, 2), 16u);
    EXPECT_EQ(le(40, 4), 88200u * 4);
    EXPECT_EQ(le(44, 4), 0u);      // the first sample of both channels
    EXPECT_NE(le(48, 2), 0u);
    EXPECT_EQ(le(48, 2), le(50, 2));  // both channels alike
    EXPECT_FALSE(ChipChecks::writeTone(dir.filePath("no-such-folder/x.wav"), 1.0));
}

TEST(SelfTestHarness, LeftoversAreOnlyWhatTheStepAdded)
{
    QTemporaryDir dir;
    auto touch = [&](const QString& name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    touch("Loopra-measure-OLD.mp4");
    touch("other.txt");
    const QStringList before = namesStartingWith(dir.path(), "Loopra-measure-");
    EXPECT_EQ(before, QStringList{"Loopra-measure-OLD.mp4"});
    EXPECT_TRUE(leftBehind(before, namesStartingWith(dir.path(), "Loopra-measure-")).isEmpty());
    touch("Loopra-measure-NEW.mp4");
    EXPECT_EQ(leftBehind(before, namesStartingWith(dir.path(), "Loopra-measure-")), QStringList{"Loopra-measure-NEW.mp4"});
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
