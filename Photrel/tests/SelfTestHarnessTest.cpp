#include "PhotrelFixture.h"

#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/SelfTestRun.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/SelfTest/TestPhoto.h"

#include <QThread>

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
        EXPECT_EQ(qAlpha(clear.pixel(x, 2)), 0) << x;
}

TEST_F(PhotrelFixture, InspectionAndFingerprintsReadFilesBack)
{
    QList<PictureEntry> list;
    QImage flat(64, 48, QImage::Format_RGBX8888);
    flat.fill(QColor(90, 140, 200));
    writePicture(flat, QStringLiteral("flat.png"), QStringLiteral("public.png"), {}, std::nullopt, dir.path(), list);
    writePicture(makePhoto(64, 48, 3, false, false, 10), QStringLiteral("photo.jpg"), QStringLiteral("public.jpeg"),
                 {true, std::nullopt, 0.9}, std::nullopt, dir.path(), list);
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

    TestPictures::text(path(QStringLiteral("note.jpg")));
    EXPECT_THROW(inspect(url(QStringLiteral("note.jpg"))), ToolKit::FileJobError);
    EXPECT_EQ(fileSize(url(QStringLiteral("missing.jpg"))), -1);
    EXPECT_EQ(fileSize(list[0].url), QFileInfo(list[0].url.toLocalFile()).size());

    // The same bytes written again later are another fingerprint.
    const Fingerprint before = fingerprint(list[0].url);
    EXPECT_EQ(before, fingerprint(list[0].url));
    const QByteArray bytes = TestPictures::bytes(list[0].url.toLocalFile());
    QThread::msleep(20);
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
