#include "PhotrelFixture.h"

#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/ChipLog.h"
#include "Photrel/SelfTest/ConvertPair.h"
#include "Photrel/SelfTest/ResultNames.h"
#include "Photrel/SelfTest/TickRecord.h"
#include "Photrel/SelfTest/SelfTestRun.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/SelfTest/TestPhoto.h"

#include <QDateTime>
#include <QFile>
#include <QSemaphore>

#include <atomic>
#include <thread>

using namespace Photrel;
using namespace Photrel::SelfTest;

TEST(SelfTestHarness, CheckLinesReadAsTheConverterPrintsThem)
{
    const struct {
        const char* name;
        bool passed;
        const char* detail;
        const char* line;
    } table[] = {
        {"test originals created", true, "", "PASS  test originals created"},
        {"test originals created", true, "6 files", "PASS  test originals created  [6 files]"},
        {"JPEG and PNG can be written", false, "", "FAIL  JPEG and PNG can be written"},
    };
    for (const auto& row : table)
        EXPECT_EQ(CheckLog::line(QString::fromUtf8(row.name), row.passed, QString::fromUtf8(row.detail)),
                  QString::fromUtf8(row.line));
}

TEST(SelfTestHarness, TheTestPhotoIsDeterministicAndMarked)
{
    const QImage a = makePhoto(120, 80, 1, false, true, 20);
    EXPECT_EQ(a, makePhoto(120, 80, 1, false, true, 20));
    EXPECT_NE(a, makePhoto(120, 80, 2, false, true, 20));
    const QImage rgba = a.convertToFormat(QImage::Format_RGBA8888);
    for (const QPoint at : {QPoint(0, 0), QPoint(29, 19), QPoint(15, 10)})
        EXPECT_EQ(rgba.pixel(at), qRgba(255, 0, 0, 255)) << at.x() << "," << at.y();
    EXPECT_NE(rgba.pixel(60, 60), qRgba(255, 0, 0, 255));

    // A transparent photo's margin stays clear: no spot and no grain there.
    const QImage clear = makePhoto(200, 200, 5, true, false, 60);
    for (int x = 0; x < 200; x += 7)
        EXPECT_EQ(clear.pixel(x, 2), qRgba(0, 0, 0, 0)) << x;

    // Without spots only the gradient and the grain: the grain still differs by seed.
    const QImage plain = makePhoto(64, 48, 1, false, false, 0);
    EXPECT_EQ(plain, makePhoto(64, 48, 1, false, false, 0));
    EXPECT_NE(plain, makePhoto(64, 48, 9, false, false, 0));
}

TEST(SelfTestHarness, SamplesReadAsLabelledTuples)
{
    const struct {
        std::array<uchar, 4> sample;
        bool red;
        const char* text;
    } table[] = {
        {{255, 0, 0, 255}, true, "(r: 255, g: 0, b: 0, a: 255)"},
        {{201, 79, 79, 255}, true, "(r: 201, g: 79, b: 79, a: 255)"},
        {{200, 0, 0, 255}, false, "(r: 200, g: 0, b: 0, a: 255)"},
        {{250, 80, 0, 255}, false, "(r: 250, g: 80, b: 0, a: 255)"},
        {{250, 0, 80, 0}, false, "(r: 250, g: 0, b: 80, a: 0)"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(sampleText(row.sample), QString::fromUtf8(row.text));
        EXPECT_EQ(isRed(row.sample), row.red) << row.text;
    }
}

TEST_F(PhotrelFixture, ResultNamesWalkTheirListsInOrder)
{
    const std::optional<QUrl> none;
    const QUrl upper = url(QStringLiteral("PHOTO-2.jpg"));
    const QUrl lower = url(QStringLiteral("photo.jpg"));
    EXPECT_EQ(ResultNames::names({lower, none, upper}),
              (QStringList{QStringLiteral("photo.jpg"), QStringLiteral("nil"), QStringLiteral("PHOTO-2.jpg")}));
    EXPECT_EQ(ResultNames::lowercasedNames({upper, none, lower}),
              (QStringList{QStringLiteral("photo-2.jpg"), QStringLiteral("photo.jpg")}));

    EXPECT_TRUE(ResultNames::allExist({}));
    EXPECT_FALSE(ResultNames::allExist({none}));
    EXPECT_FALSE(ResultNames::allExist({lower}));
    TestPictures::flat(path(QStringLiteral("photo.jpg")), 8, 8);
    EXPECT_TRUE(ResultNames::allExist({lower}));
    EXPECT_FALSE(ResultNames::allExist({lower, none}));

    EXPECT_EQ(ResultNames::formatNames(OutputFormats::all()),
              (QStringList{QStringLiteral("JPEG"), QStringLiteral("PNG"), QStringLiteral("HEIC"), QStringLiteral("WebP"),
                           QStringLiteral("AVIF")}));
    EXPECT_EQ(ResultNames::formats(OutputFormats::all(), {OutputFormat::png, OutputFormat::avif}),
              (QList<OutputFormat>{OutputFormat::jpeg, OutputFormat::heic, OutputFormat::webp}));

    // The stand-in for the bin moves the file under its own name, and says so when it cannot.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bin")));
    const QString bin = path(QStringLiteral("bin"));
    EXPECT_EQ(ResultNames::moveInto(lower, bin), QDir(bin).filePath(QStringLiteral("photo.jpg")));
    EXPECT_FALSE(QFileInfo::exists(lower.toLocalFile()));
    EXPECT_EQ(ResultNames::moveInto(lower, bin), std::nullopt);
}

TEST_F(PhotrelFixture, TwoSameNamedPicturesConvertedAtOnceBothSurvive)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("twin")));
    TestPictures::noisyPhoto(path(QStringLiteral("photo.jpg")), 120, 80);
    TestPictures::noisyPhoto(path(QStringLiteral("twin/PHOTO.jpg")), 120, 80);
    ConvertPair pair;
    pair.picture = url(QStringLiteral("photo.jpg"));
    pair.twinFolder = path(QStringLiteral("twin"));
    pair.settings.destination = Destination::folder;
    pair.settings.outputFolder = QUrl::fromLocalFile(path(QStringLiteral("out")) + u'/');
    std::thread other([&pair] { pair.convertSlot(1); });
    pair.convertSlot(0);
    other.join();
    const QStringList lowered = ResultNames::lowercasedNames(pair.filled);
    ASSERT_EQ(lowered.size(), 2);
    EXPECT_NE(lowered[0], lowered[1]);
    EXPECT_TRUE(ResultNames::allExist(pair.filled));

    // A slot whose conversion fails stays empty.
    TestPictures::text(path(QStringLiteral("twin/PHOTO.jpg")));
    pair.convertSlot(1);
    EXPECT_EQ(pair.filled[1], std::nullopt);
}

TEST(SelfTestHarness, ThePauseProbeKeepsTheLongestIntervalAndCountsTicks)
{
    TickRecord probe;
    probe.start();
    probe.noteTick();
    const qint64 first = probe.longestNs;
    probe.noteTick();
    probe.noteTick();
    EXPECT_EQ(probe.ticks, 3);
    EXPECT_GE(probe.longestNs, first);
    EXPECT_LE(probe.longestNs, probe.previousNs);
    EXPECT_GT(probe.previousNs, 0);
}

// Between two ticks the probe tells the ticking thread's own work from its
// waits: a thread kept waiting (as for a core on a busy machine) shows a long
// pause but no work; work it does itself shows in both.
TEST(SelfTestHarness, ThePauseProbeTellsTheThreadsOwnWorkFromItsWaits)
{
    const auto spend = [](double seconds) {
        const Platform::ProcessorClock own(Platform::ProcessorClock::Scope::thread);
        std::atomic<unsigned> churn = 0;
        while (own.seconds() < seconds)
            churn.fetch_add(1, std::memory_order_relaxed);
    };
    TickRecord probe;
    probe.start();
    probe.noteTick();
    std::thread other([&] { spend(0.3); });
    other.join();
    probe.noteTick();
    EXPECT_GE(probe.longestNs, 300'000'000);
    EXPECT_LT(probe.busiest, 0.1);
    spend(0.3);
    probe.noteTick();
    EXPECT_GE(probe.busiest, 0.3);
    EXPECT_EQ(probe.ticks, 3);
}

TEST_F(PhotrelFixture, InspectionAndFingerprintsReadFilesBack)
{
    QList<PictureEntry> list;
    QImage flat(64, 48, QImage::Format_RGBX8888);
    flat.fill(QColor(90, 140, 200));
    writePicture(flat, QStringLiteral("flat.png"), QStringLiteral("public.png"), {}, std::nullopt, dir.path(), list);
    writePicture(makePhoto(64, 48, 3, false, false, 10), QStringLiteral("photo.jpg"), QStringLiteral("public.jpeg"),
                 {true, std::nullopt, 0.9, std::nullopt}, std::nullopt, dir.path(), list);
    ASSERT_EQ(list.size(), 2);
    const Inspection plain = inspect(list[0].url);
    EXPECT_EQ(plain.type, u"public.png");
    EXPECT_EQ(plain.orientation, 1);
    EXPECT_TRUE(plain.decoded);
    EXPECT_FALSE(plain.varied);
    const Inspection photo = inspect(list[1].url);
    EXPECT_EQ(photo.type, u"public.jpeg");
    EXPECT_EQ(photo.width, 64);
    EXPECT_TRUE(photo.varied);
    EXPECT_EQ(photo.make, QStringLiteral("SelfTestCam"));
    EXPECT_TRUE(photo.hasGPS);
    EXPECT_EQ(photo.dateTaken, QStringLiteral("2026:01:02 03:04:05"));

    // A position alone: the place, and no camera or date.
    QList<PictureEntry> placed;
    writePicture(makePhoto(64, 48, 4, false, false, 10), QStringLiteral("beach.jpg"), QStringLiteral("public.jpeg"),
                 {false, std::nullopt, std::nullopt, {{12.97, 77.59}}}, std::nullopt, dir.path(), placed);
    const Inspection beach = inspect(placed.first().url);
    EXPECT_TRUE(beach.hasGPS);
    EXPECT_EQ(beach.make, std::nullopt);
    EXPECT_EQ(beach.dateTaken, std::nullopt);
    EXPECT_EQ(TestPictures::text(TestPictures::load(placed.first().url.toLocalFile()), "exif-ifd3-GPSLatitude").left(9),
              QStringLiteral("12/1 58/1"));

    TestPictures::text(path(QStringLiteral("note.jpg")));
    EXPECT_THROW(inspect(url(QStringLiteral("note.jpg"))), ToolKit::FileJobError);
    EXPECT_EQ(fileSize(url(QStringLiteral("missing.jpg"))), -1);
    EXPECT_EQ(fileSize(list[0].url), QFileInfo(list[0].url.toLocalFile()).size());

    // The same bytes written again later are another fingerprint. The file
    // is dated an hour back first, so "later" needs no wait for the clock.
    {
        QFile older(list[0].url.toLocalFile());
        ASSERT_TRUE(older.open(QIODevice::ReadWrite));
        ASSERT_TRUE(older.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const Fingerprint before = fingerprint(list[0].url);
    EXPECT_EQ(before, fingerprint(list[0].url));
    const QByteArray bytes = TestPictures::bytes(list[0].url.toLocalFile());
    QFile again(list[0].url.toLocalFile());
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    again.write(bytes);
    again.close();
    const Fingerprint after = fingerprint(list[0].url);
    EXPECT_EQ(after.hash, before.hash);
    EXPECT_NE(after, before);

    EXPECT_EQ(planText(1200, 800), u"0,0 1200\u00D7800 \u2192 1200\u00D7800");
}

class SelfTestRuns : public ::testing::Test {
protected:
    QTemporaryDir temp;
    QByteArray saved = qgetenv("TMPDIR");
    void SetUp() override { qputenv("TMPDIR", temp.path().toUtf8()); }
    void TearDown() override { qputenv("TMPDIR", saved); }
};

TEST_F(SelfTestRuns, AThrowingGroupEndsTheRunAndTheScratchFolderStillGoes)
{
    testing::internal::CaptureStdout();
    const bool passed = run([](const QString& scratch, CheckLog& log) {
        QDir().mkpath(scratch);
        log.check(QStringLiteral("first"), true);
        throw ToolKit::FileJobError(QStringLiteral("Couldn't write it as public.heic."));
    });
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_FALSE(passed);
    EXPECT_EQ(printed, u"PASS  first\nFAIL  self-test ran to the end  [Couldn't write it as public.heic.]\n1 check(s) FAILED.\n");
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(SelfTestRuns, ASecondRunStartsFromNoFailures)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(run([](const QString&, CheckLog& log) { log.check(QStringLiteral("broken"), false); }));
    EXPECT_TRUE(run([](const QString&, CheckLog& log) { log.check(QStringLiteral("fine"), true); }));
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(printed, u"FAIL  broken\n1 check(s) FAILED.\nPASS  fine\nAll checks passed.\n");
}

TEST_F(SelfTestRuns, ChipRunsReportTheirOwnCountAndLeaveNothingBehind)
{
    const struct {
        const char* what;
        std::function<void(const QString&, ChipLog&)> body;
        bool passed;
        const char* printed;
    } table[] = {
        {"all pass",
         [](const QString& scratch, ChipLog& log) {
             log.check(QStringLiteral("a JPG becomes a PNG"), QDir(scratch).exists(), QStringLiteral("Beach.png"));
         },
         true, "PASS  chip: a JPG becomes a PNG  [Beach.png]\nAll chip checks passed.\n"},
        {"a job throws",
         [](const QString&, ChipLog& log) {
             log.check(QStringLiteral("nothing for a PDF"), false);
             throw ToolKit::FileJobError(QStringLiteral("Couldn't write it."));
         },
         false,
         "FAIL  chip: nothing for a PDF\nFAIL  chip: the picture jobs ran to the end  [Couldn't write it.]\n"
         "2 chip check(s) FAILED.\n"},
    };
    for (const auto& row : table) {
        testing::internal::CaptureStdout();
        const bool passed = runChipChecks(std::chrono::minutes(1), row.body);
        EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()), QString::fromUtf8(row.printed)) << row.what;
        EXPECT_EQ(passed, row.passed) << row.what;
        EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << row.what;
    }
}

TEST_F(SelfTestRuns, AChipRunThatHangsBecomesAFailureLineAtItsLimit)
{
    // The body holds what it waits on, as a run past its limit must.
    auto release = std::make_shared<QSemaphore>();
    testing::internal::CaptureStdout();
    // Long enough for the worker to have made its scratch folder, which the run then removes.
    const bool passed =
        runChipChecks(std::chrono::milliseconds(500), [release](const QString&, ChipLog&) { release->acquire(); });
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    release->release();
    EXPECT_FALSE(passed);
    EXPECT_EQ(printed, u"FAIL  chip: the picture jobs ran to the end  [still running when its time was up]\n"
                       u"1 chip check(s) FAILED.\n");
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}
