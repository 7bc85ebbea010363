#include "Kadrel/Export/Exporter.h"
#include "Kadrel/SelfTest/CheckLog.h"
#include "Kadrel/SelfTest/Notation.h"
#include "Kadrel/SelfTest/SelfTestFixtures.h"

#include <gtest/gtest.h>

using namespace Kadrel;

TEST(SelfTestPartsTest, ColourMatchTolerance)
{
    const RGBA red = SelfTestFixtures::topLeft();
    EXPECT_TRUE(SelfTestFixtures::close({222, 48, 47, 253}, red, 2));
    EXPECT_FALSE(SelfTestFixtures::close({220, 50, 47, 252}, red, 2));
    EXPECT_TRUE(SelfTestFixtures::close({220, 50, 47, 255}, red, 0));
    EXPECT_FALSE(SelfTestFixtures::close({221, 50, 47, 255}, red, 0));
}

TEST(SelfTestPartsTest, LinesAndNotation)
{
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
    EXPECT_EQ(shot->unit, 2);
    EXPECT_EQ(shot->image.size(), QSize(64, 40));
}
