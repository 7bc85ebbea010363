#include "VideoMovies.h"

#include "Loopra/Video/Clip.h"
#include "Loopra/Video/CropPreset.h"
#include "Loopra/Video/Selection.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Loopra;

TEST(VideoClipErrorTest, SaysWhatWentWrong)
{
    const std::pair<ClipError, QString> cases[] = {
        {ClipError::cannotFit(10),
         QStringLiteral("This clip can't be squeezed under 10 MB. Trim it shorter or choose a bigger limit.")},
        {ClipError::encoder(QStringLiteral("The MP4 couldn't be finished.")), QStringLiteral("The MP4 couldn't be finished.")},
        {ClipError::noVideo(), QStringLiteral("This file doesn't contain any video your computer can read.")},
        {ClipError::protectedContent(), QStringLiteral("This video is copy-protected, so it can't be converted.")},
        {ClipError::noFrames(), QStringLiteral("No frames could be read from this part of the video.")},
    };
    for (const auto& [error, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(error.errorDescription(), text);
        EXPECT_EQ(VideoFailure(error).message(), text);
        EXPECT_FALSE(VideoFailure(error).isCancelled());
    }
    EXPECT_TRUE(VideoFailure::cancelled().isCancelled());
}

struct CropCase {
    QRectF unit;
    double width;
    double height;
    QRectF pixels;
};

TEST(VideoSelectionTest, PixelCropRoundsAndNeverVanishes)
{
    const CropCase cases[] = {
        {{0, 0, 1, 1}, 1920, 1080, {0, 0, 1920, 1080}},
        {{0.5, 0, 0.5, 1}, 1920, 1080, {960, 0, 960, 1080}},
        {{0.25, 0.25, 0.5, 0.5}, 270, 480, {68, 120, 135, 240}},  // 67.5 rounds away from zero
        {{0.5, 0.5, 0.0001, 0.5}, 1920, 1080, {960, 540, 2, 540}},  // thinner than a pixel: a 2-pixel strip
        {{2, 2, 1, 1}, 1920, 1080, {0, 0, 1920, 1080}},            // outside the picture: all of it
        {{0.999, 0, 0.5, 1}, 1000, 100, {0, 0, 1000, 100}},        // only one pixel would be left: all of it
        {{-0.5, 0, 1, 1}, 100, 100, {0, 0, 50, 100}},              // clipped to the picture
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit.x() << "," << c.unit.y() << " " << c.width << "x" << c.height);
        EXPECT_EQ(Selection::pixelCrop(c.unit, c.width, c.height), c.pixels);
    }
}

TEST(VideoSelectionTest, EqualityLooksAtTimesAndCrop)
{
    const Selection a{0, 2, QRectF(0, 0, 1, 1)};
    EXPECT_EQ(a, (Selection{0, 2, QRectF(0, 0, 1, 1)}));
    EXPECT_NE(a, (Selection{0, 2.5, QRectF(0, 0, 1, 1)}));
    EXPECT_NE(a, (Selection{0, 2, QRectF(0, 0, 0.5, 1)}));
}

TEST(VideoCropPresetTest, CentresTheLargestShape)
{
    struct Case {
        double aspect, width, height;
        QRectF unit;
    };
    const Case cases[] = {
        {1, 1920, 1080, {0.21875, 0, 0.5625, 1}},
        {0, 1920, 1080, {0, 0, 1, 1}},
        {-1, 1920, 1080, {0, 0, 1, 1}},
        {1, 0, 1080, {0, 0, 1, 1}},
        {16.0 / 9, 1920, 1080, {0, 0, 1, 1}},
        {1, 1080, 1920, {0, 0.21875, 1, 0.5625}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.aspect << " on " << c.width << "x" << c.height);
        const QRectF unit = CropPresets::unitRect(c.aspect, c.width, c.height);
        EXPECT_NEAR(unit.x(), c.unit.x(), 1e-12);
        EXPECT_NEAR(unit.y(), c.unit.y(), 1e-12);
        EXPECT_NEAR(unit.width(), c.unit.width(), 1e-12);
        EXPECT_NEAR(unit.height(), c.unit.height(), 1e-12);
    }
}

Platform::MediaFacts goodFacts()
{
    Platform::MediaFacts facts;
    facts.hasVideo = true;
    facts.videoDecodable = true;
    facts.duration = 3;
    facts.naturalSize = QSize(480, 270);
    facts.nominalFrameRate = 29.97;
    facts.minFrameDuration = 1 / 29.97;
    return facts;
}

TEST(VideoClipFactsTest, FallsBackForMissingTiming)
{
    struct Case {
        double nominal, shortest, frameRate, frameDuration;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {29.97, 1 / 29.97, 29.97, 1 / 29.97},
        {0, 1.0 / 60, 30, 1.0 / 60},
        {24, 0, 24, 1.0 / 24},
        {24, 1.5, 24, 1.0 / 24},
        {0, nan, 30, 1.0 / 30},
        {15, 1.0 / 30, 15, 1.0 / 30},  // variable rate keeps its shortest frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nominal << " / " << c.shortest);
        Platform::MediaFacts facts = goodFacts();
        facts.nominalFrameRate = c.nominal;
        facts.minFrameDuration = c.shortest;
        const auto clip = Clip::fromFacts(QUrl::fromLocalFile(QStringLiteral("/nowhere/a.mov")), facts);
        ASSERT_TRUE(clip);
        EXPECT_DOUBLE_EQ(clip->frameRate, c.frameRate);
        EXPECT_DOUBLE_EQ(clip->frameDuration, c.frameDuration);
        EXPECT_EQ(clip->fileSize, 0);
    }
}

TEST(VideoClipFactsTest, RefusesWhatIsNotAPlayableMovie)
{
    struct Case {
        const char* name;
        void (*spoil)(Platform::MediaFacts&);
        ClipError::Case error;
    };
    const Case cases[] = {
        {"no video", [](Platform::MediaFacts& f) { f.hasVideo = false; }, ClipError::Case::noVideo},
        {"no decoder", [](Platform::MediaFacts& f) { f.videoDecodable = false; }, ClipError::Case::noVideo},
        {"zero length", [](Platform::MediaFacts& f) { f.duration = 0; }, ClipError::Case::noVideo},
        {"endless", [](Platform::MediaFacts& f) { f.duration = INFINITY; }, ClipError::Case::noVideo},
        {"one pixel wide", [](Platform::MediaFacts& f) { f.naturalSize = QSize(1, 100); }, ClipError::Case::noVideo},
        {"protected", [](Platform::MediaFacts& f) { f.protectedContent = true; }, ClipError::Case::protectedContent},
        {"protected, no video", [](Platform::MediaFacts& f) { f.protectedContent = true; f.hasVideo = false; },
         ClipError::Case::protectedContent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::MediaFacts facts = goodFacts();
        c.spoil(facts);
        const auto clip = Clip::fromFacts(QUrl::fromLocalFile(QStringLiteral("/nowhere/a.mov")), facts);
        ASSERT_FALSE(clip);
        ASSERT_TRUE(clip.failure().clipError());
        EXPECT_EQ(clip.failure().clipError()->which(), c.error);
    }
}

TEST(VideoClipFactsTest, TurnedPicturesSwapTheirSides)
{
    Platform::MediaFacts facts = goodFacts();
    facts.transform = QTransform(0, 1, -1, 0, 270, 0);
    const auto clip = Clip::fromFacts(QUrl::fromLocalFile(QStringLiteral("/nowhere/a.mov")), facts);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->naturalSize, QSizeF(480, 270));
    EXPECT_EQ(clip->orientedSize, QSizeF(270, 480));
}

class VideoClipLoadTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
    QTemporaryDir folder;
};

TEST_F(VideoClipLoadTest, LoadsAMovieWithItsFacts)
{
    VideoMovies::Recipe recipe;
    recipe.width = 96;
    recipe.height = 64;
    recipe.transform = QTransform(0, 1, -1, 0, 64, 0);
    ASSERT_TRUE(VideoMovies::make(path("turned.mov"), recipe));
    const auto clip = Clip::load(url("turned.mov"));
    ASSERT_TRUE(clip) << clip.failure().message().toStdString();
    EXPECT_EQ(clip->orientedSize, QSizeF(64, 96));
    EXPECT_EQ(clip->naturalSize, QSizeF(96, 64));
    EXPECT_NEAR(clip->duration, 1.0, 0.05);
    EXPECT_NEAR(clip->frameDuration, 1.0 / 30, 0.001);
    EXPECT_FALSE(clip->hasAudio);
    EXPECT_EQ(clip->fileSize, QFileInfo(path("turned.mov")).size());
    EXPECT_GT(clip->fileSize, 0);
}

TEST_F(VideoClipLoadTest, AMovieWithSoundSaysSo)
{
    VideoMovies::Recipe recipe;
    recipe.tone = true;
    ASSERT_TRUE(VideoMovies::make(path("tone.mp4"), recipe));
    const auto clip = Clip::load(url("tone.mp4"));
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->hasAudio);
}

TEST_F(VideoClipLoadTest, FilesWithoutAMovieFailWithTheNoVideoWords)
{
    ASSERT_TRUE(VideoMovies::makeTone(path("memo.wav"), 0.5));
    QFile text(path("notes.mov"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a movie at all");
    text.close();
    for (const char* name : {"memo.wav", "notes.mov", "absent.mov"}) {
        SCOPED_TRACE(name);
        const auto clip = Clip::load(url(QString::fromLatin1(name)));
        ASSERT_FALSE(clip);
        EXPECT_EQ(clip.failure().message(), QStringLiteral("This file doesn't contain any video your computer can read."));
    }
}

TEST_F(VideoClipLoadTest, ByteSizeIsZeroWhenUnreadable)
{
    EXPECT_EQ(Clip::byteSize(url("absent.mov")), 0);
    EXPECT_EQ(Clip::byteSize(QUrl::fromLocalFile(folder.path())), 0);
    QFile file(path("five.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    EXPECT_EQ(Clip::byteSize(url("five.bin")), 5);
}

} // namespace
