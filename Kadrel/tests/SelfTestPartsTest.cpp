/*
 * Tests the helpers that the framer's self-test is built from: the colour comparison, the log
 * lines and notation, the made-up pictures and the check of saved settings. The HEIC test sends a
 * picture through the exporter and back into a Shot, and is skipped where it cannot be encoded.
 * The settings test runs a real check against a temporary folder and shows, from the file's
 * identity and time on disk, that the user's settings file was left alone.
 */
#include "Kadrel/Export/Exporter.h"
#include "Kadrel/SelfTest/CheckLog.h"
#include "Kadrel/SelfTest/FileChecks.h"
#include "Kadrel/SelfTest/Notation.h"
#include "Kadrel/SelfTest/SelfTestFixtures.h"

#include "Platform/Settings/SettingsDomain.h"
#include "ToolKit/Host/ToolStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Kadrel;

TEST(SelfTestPartsTest, ColourMatchTolerance)
{
    const RGBA red = SelfTestFixtures::topLeft();
    // The tolerance is inclusive and counts for each channel, alpha too: the largest difference is
    // 2 here, while the next colour matches except for an alpha off by 3.
    EXPECT_TRUE(SelfTestFixtures::close({222, 48, 47, 253}, red, 2));
    EXPECT_FALSE(SelfTestFixtures::close({220, 50, 47, 252}, red, 2));
    EXPECT_TRUE(SelfTestFixtures::close({220, 50, 47, 255}, red, 0));
    EXPECT_FALSE(SelfTestFixtures::close({221, 50, 47, 255}, red, 0));
}

TEST(SelfTestPartsTest, LinesAndNotation)
{
    // A failure shows its detail in brackets even when that is empty; a pass drops it.
    EXPECT_EQ(CheckLog::line(QStringLiteral("x"), false, QString()), u"FAIL  x  []");
    EXPECT_EQ(CheckLog::line(QStringLiteral("x"), true, QStringLiteral("ignored")), u"PASS  x");
    const std::pair<double, const char*> numbers[] = {{2, "2.0"}, {144, "144.0"}, {0.17, "0.17"}, {-3.5, "-3.5"}};
    for (const auto& [value, text] : numbers)
        EXPECT_EQ(Notation::number(value), QString::fromLatin1(text));
    EXPECT_EQ(Notation::pixel({220, 50, 47, 255}), u"(r: 220, g: 50, b: 47, a: 255)");
    EXPECT_EQ(Notation::size({926, 626}), u"926 × 626");
    EXPECT_EQ(Notation::rect({63, 63, 800, 500}), u"(63.0, 63.0, 800.0, 500.0)");
    EXPECT_EQ(Notation::rgba({1, 1, 1, 1}), u"RGBA(r: 1.0, g: 1.0, b: 1.0, a: 1.0)");
}

TEST(SelfTestPartsTest, PicturesAreWhatTheChecksExpect)
{
    const QImage picture = SelfTestFixtures::testPicture(800, 500);
    ASSERT_FALSE(picture.isNull());
    EXPECT_FALSE(picture.hasAlphaChannel());
    // The colours meet at 400 and 250, so these are the last pixel of the top-left quarter and the
    // first of the bottom-right one.
    EXPECT_EQ(picture.pixelColor(399, 249), QColor(220, 50, 47));
    EXPECT_EQ(picture.pixelColor(400, 250), QColor(245, 200, 40));
    const QImage capture = SelfTestFixtures::windowCapture();
    EXPECT_EQ(capture.pixelColor(0, 0).alpha(), 0);
    EXPECT_NEAR(capture.pixelColor(25, 100).alpha(), 77, 1);
    EXPECT_EQ(capture.pixelColor(150, 100).alpha(), 255);
}

TEST(SelfTestPartsTest, HeicKeepsItsResolutionWhereItCanBeWritten)
{
    const auto heic = Exporter::encode(SelfTestFixtures::testPicture(64, 40), QStringLiteral("public.heic"), 2);
    if (!heic)
        GTEST_SKIP() << "no HEIC encoder on this computer";
    const auto shot = Shot::fromSource(ImageSource::data(*heic), std::nullopt);
    ASSERT_TRUE(shot.has_value());
    // The 2 given to encode has to come back from the encoded bytes, while the size stays in
    // pixels.
    EXPECT_EQ(shot->unit, 2);
    EXPECT_EQ(shot->image.size(), QSize(64, 40));
}

TEST(SelfTestPartsTest, TheSettingsCheckNeverWritesTheUsersSettingsFile)
{
    // The user's framer settings, as a running framer left them.
    const auto users = ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.kadrel"));
    users->set(QStringLiteral("png"), QStringLiteral("exportFormat"));
    const QString file = QDir(Platform::SettingsDomain::folder()).filePath(QStringLiteral("com.tavrel.kadrel.json"));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0) << file.toStdString();

    QTemporaryDir run;
    testing::internal::CaptureStdout();
    CheckLog log;
    FileChecks::settings(log, run.path());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.failures(), 0) << out;
    // No failures would also be the result if the check had not run, so its PASS line is looked
    // for.
    EXPECT_NE(out.find("PASS  saved settings are read back from the settings file"), std::string::npos) << out;

    // Every change rewrites a settings file whole: the same file is one that was never written.
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    // A file replaced by a new one normally gets another inode, and one written in place another
    // time; nanoseconds are compared because a rewrite could fall within the same second.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_FALSE(users->object(QStringLiteral("selftest-settings")).isValid());
    EXPECT_EQ(QDir(run.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList()) << "nothing is left in the run's folder";
    // Taken out only at the end, since this changes the user's settings file and would upset the
    // comparison above.
    users->removeObject(QStringLiteral("exportFormat"));
}
