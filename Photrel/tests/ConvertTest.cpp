#include "PhotrelFixture.h"

#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/Engine/Render.h"
#include "Photrel/Engine/StopFlag.h"
#include "TestSupport/DamagedPictures.h"

#include <QDirIterator>
#include <QFile>

using namespace Photrel;
using vips::VImage;

class Converting : public PhotrelFixture {
protected:
    NameReserver reserver;

    Outcome<ConversionResult> run(const QString& name, const ConvertSettings& settings,
                                  const std::optional<QUrl>& lastOutput = std::nullopt, const TrashAction& trash = {})
    {
        return convert(url(name), settings, reserver, lastOutput, trash);
    }

    // A stand-in bin: a folder of the test's own.
    TrashAction bin()
    {
        QDir(dir.path()).mkdir(QStringLiteral("bin"));
        return [this](const QUrl& file) -> std::optional<QString> {
            const QString target = path(QStringLiteral("bin/") + file.fileName());
            if (!QFile::rename(file.toLocalFile(), target))
                return std::nullopt;
            return target;
        };
    }

    bool noTemporaryLeft() const
    {
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (it.next().contains(u".photrel-"))
                return false;
        }
        return true;
    }
};

TEST_F(Converting, APhotoTurnedBySixComesOutUprightWithItsDetailsKept)
{
    TestPictures::photoWithDetails(path(QStringLiteral("trip.jpg")), 80, 60, 6);
    EXPECT_EQ(pixelSize(url(QStringLiteral("trip.jpg"))), QSize(60, 80));
    ConvertSettings settings;
    settings.stripMetadata = false;
    const auto result = run(QStringLiteral("trip.jpg"), settings);
    ASSERT_TRUE(result) << result.error().message().toStdString();
    EXPECT_EQ(result->outputURL, url(QStringLiteral("Converted/trip.jpg")));
    EXPECT_EQ(result->pixelWidth, 60);
    EXPECT_EQ(result->pixelHeight, 80);
    EXPECT_EQ(result->bytes, QFileInfo(path(QStringLiteral("Converted/trip.jpg"))).size());
    EXPECT_FALSE(result->missedLimit);

    const VImage out = TestPictures::load(path(QStringLiteral("Converted/trip.jpg")));
    EXPECT_EQ(out.width(), 60);
    EXPECT_EQ(out.height(), 80);
    EXPECT_EQ(TestPictures::orientation(out), 1);
    EXPECT_TRUE(TestPictures::text(out, "exif-ifd0-Orientation").startsWith(u"1 "));
    EXPECT_TRUE(TestPictures::text(out, "exif-ifd2-PixelXDimension").startsWith(u"60"));
    EXPECT_TRUE(TestPictures::text(out, "exif-ifd3-GPSLatitude").startsWith(u"52/1"));
    EXPECT_EQ(TestPictures::blob(out, VIPS_META_ICC_NAME), TestPictures::p3Profile());
    // The stored top-left red quarter is at the top right once upright.
    EXPECT_GT(TestPictures::pixel(out, 50, 10)[0], 150);
    EXPECT_LT(TestPictures::pixel(out, 10, 10)[0], 150);
    EXPECT_LT(TestPictures::pixel(out, 50, 70)[0], 150);
}

TEST_F(Converting, StrippingRemovesPlaceAndCameraButKeepsTheColourProfile)
{
    TestPictures::photoWithDetails(path(QStringLiteral("trip.jpg")), 80, 60, 6);
    const auto result = run(QStringLiteral("trip.jpg"), ConvertSettings());
    ASSERT_TRUE(result);
    const VImage out = TestPictures::load(result->outputURL.toLocalFile());
    EXPECT_FALSE(TestPictures::hasFieldStartingWith(out, QStringLiteral("exif-ifd3-")));
    EXPECT_TRUE(TestPictures::text(out, "exif-ifd0-Make").isEmpty());
    EXPECT_EQ(TestPictures::orientation(out), 1);
    EXPECT_EQ(TestPictures::blob(out, VIPS_META_ICC_NAME), TestPictures::p3Profile());
    EXPECT_EQ(out.width(), 60);
}

TEST_F(Converting, AnOrientationOutsideOneToEightLeavesThePictureAsStored)
{
    TestPictures::photoWithRawOrientation(path(QStringLiteral("odd.jpg")), 80, 60, 9);
    EXPECT_EQ(pixelSize(url(QStringLiteral("odd.jpg"))), QSize(80, 60));
    ConvertSettings settings;
    settings.resizeMode = ResizeMode::width;
    settings.resizePixels = 40;
    const auto result = run(QStringLiteral("odd.jpg"), settings);
    ASSERT_TRUE(result);
    const VImage out = TestPictures::load(result->outputURL.toLocalFile());
    EXPECT_EQ(out.width(), 40);
    EXPECT_EQ(out.height(), 30);
    EXPECT_GT(TestPictures::pixel(out, 5, 5)[0], 150);
}

TEST_F(Converting, TransparentAreasBecomeWhiteInAJpeg)
{
    TestPictures::transparentPng(path(QStringLiteral("disc.png")), 64);
    TestPictures::sixteenBitPng(path(QStringLiteral("deep.png")), 64, 32);
    for (const char* name : {"disc.png", "deep.png"}) {
        SCOPED_TRACE(name);
        const auto result = run(QString::fromLatin1(name), ConvertSettings());
        ASSERT_TRUE(result);
        const VImage out = TestPictures::load(result->outputURL.toLocalFile());
        EXPECT_EQ(out.bands(), 3);
        for (double channel : TestPictures::pixel(out, 1, 1))
            EXPECT_GT(channel, 245);
    }
    const VImage disc = TestPictures::load(path(QStringLiteral("Converted/disc.jpg")));
    EXPECT_GT(TestPictures::pixel(disc, 32, 32)[2], 180);
    EXPECT_LT(TestPictures::pixel(disc, 32, 32)[0], 80);
}

TEST_F(Converting, AlphaSurvivesAResizedPng)
{
    TestPictures::transparentPng(path(QStringLiteral("disc.png")), 64);
    ConvertSettings settings;
    settings.format = OutputFormat::png;
    settings.resizeMode = ResizeMode::width;
    settings.resizePixels = 32;
    const auto result = run(QStringLiteral("disc.png"), settings);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outputURL.fileName(), u"disc.png");
    const VImage out = TestPictures::load(result->outputURL.toLocalFile());
    EXPECT_EQ(out.width(), 32);
    EXPECT_EQ(out.bands(), 4);
    EXPECT_EQ(TestPictures::pixel(out, 0, 0)[3], 0);
    EXPECT_EQ(TestPictures::pixel(out, 16, 16)[3], 255);
}

TEST_F(Converting, AnUnchangedPngKeepsItsPixelsExactly)
{
    TestPictures::noisyPhoto(path(QStringLiteral("grain.png")), 50, 40);
    ConvertSettings settings;
    settings.format = OutputFormat::png;
    const auto result = run(QStringLiteral("grain.png"), settings);
    ASSERT_TRUE(result);
    const VImage before = TestPictures::load(path(QStringLiteral("grain.png")));
    const VImage after = TestPictures::load(result->outputURL.toLocalFile());
    EXPECT_EQ((before - after).abs().max(), 0.0);
}

TEST_F(Converting, CropsAndResizesByThePlan)
{
    TestPictures::noisyPhoto(path(QStringLiteral("wide.jpg")), 400, 300);
    ConvertSettings settings;
    settings.crop = CropShape::sixteenNine;
    settings.resizeMode = ResizeMode::longest;
    settings.resizePixels = 128;
    settings.format = OutputFormat::webp;
    const auto result = run(QStringLiteral("wide.jpg"), settings);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outputURL.fileName(), u"wide.webp");
    const VImage out = TestPictures::load(result->outputURL.toLocalFile());
    EXPECT_EQ(out.width(), 128);
    EXPECT_EQ(out.height(), 72);
    EXPECT_TRUE(TestPictures::text(out, VIPS_META_LOADER).startsWith(u"webp"));
}

TEST_F(Converting, EachFormatIsWritten)
{
    TestPictures::noisyPhoto(path(QStringLiteral("grain.jpg")), 48, 32);
    for (OutputFormat format : OutputFormats::all()) {
        SCOPED_TRACE(OutputFormats::name(format).toStdString());
        ConvertSettings settings;
        settings.format = format;
        const auto result = run(QStringLiteral("grain.jpg"), settings);
        ASSERT_TRUE(result);
        EXPECT_EQ(QFileInfo(result->outputURL.toLocalFile()).suffix(), OutputFormats::fileExtension(format));
        const VImage out = TestPictures::load(result->outputURL.toLocalFile());
        EXPECT_EQ(out.width(), 48);
    }
}

TEST_F(Converting, NamesInARunNeverCollide)
{
    TestPictures::noisyPhoto(path(QStringLiteral("photo.png")), 40, 30);
    TestPictures::noisyPhoto(path(QStringLiteral("photo.webp")), 40, 30);
    const auto first = run(QStringLiteral("photo.png"), ConvertSettings());
    const auto second = run(QStringLiteral("photo.webp"), ConvertSettings());
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->outputURL, url(QStringLiteral("Converted/photo.jpg")));
    EXPECT_EQ(second->outputURL, url(QStringLiteral("Converted/photo-2.jpg")));
}

TEST_F(Converting, AFolderThatIsTheSourcesOwnNeverOverwritesIt)
{
    TestPictures::noisyPhoto(path(QStringLiteral("Photo.JPG")), 40, 30);
    const QByteArray original = TestPictures::bytes(path(QStringLiteral("Photo.JPG")));
    ConvertSettings settings;
    settings.destination = Destination::folder;
    settings.outputFolder = QUrl::fromLocalFile(dir.path() + u'/');
    const auto result = run(QStringLiteral("Photo.JPG"), settings);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outputURL.fileName(), u"Photo-2.jpg");
    EXPECT_EQ(TestPictures::bytes(path(QStringLiteral("Photo.JPG"))), original);
}

TEST_F(Converting, TheLastOutputIsWrittenOver)
{
    TestPictures::noisyPhoto(path(QStringLiteral("photo.png")), 40, 30);
    const auto first = run(QStringLiteral("photo.png"), ConvertSettings());
    ASSERT_TRUE(first);
    ConvertSettings better;
    better.quality = 1.0;
    NameReserver nextRun;
    const auto second = convert(url(QStringLiteral("photo.png")), better, nextRun, first->outputURL);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->outputURL, first->outputURL);
    EXPECT_EQ(QFileInfo(second->outputURL.toLocalFile()).size(), second->bytes);
    EXPECT_NE(second->bytes, first->bytes);
    EXPECT_EQ(QDir(path(QStringLiteral("Converted"))).entryList(QDir::Files).size(), 1);
}

TEST_F(Converting, NoOutputFolderIsReportedAfterThePictureWasRead)
{
    TestPictures::noisyPhoto(path(QStringLiteral("photo.png")), 40, 30);
    TestPictures::text(path(QStringLiteral("note.png")));
    ConvertSettings settings;
    settings.destination = Destination::folder;
    const auto missing = run(QStringLiteral("photo.png"), settings);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), u"No output folder is chosen.");
    const auto unreadable = run(QStringLiteral("note.png"), settings);
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().kind, ConvertError::Kind::unreadable);
}

TEST_F(Converting, WhatIsNotAPictureFailsAndWritesNothing)
{
    TestPictures::text(path(QStringLiteral("note.jpg")));
    TestPictures::empty(path(QStringLiteral("empty.jpg")));
    TestPictures::truncatedJpeg(path(QStringLiteral("cut.jpg")));
    QDir(dir.path()).mkdir(QStringLiteral("folder.jpg"));
    const QStringList before = listing();
    for (const char* name : {"note.jpg", "empty.jpg", "cut.jpg", "folder.jpg", "missing.jpg"}) {
        SCOPED_TRACE(name);
        for (bool limited : {false, true}) {
            ConvertSettings settings;
            settings.limitFileSize = limited;
            const auto result = run(QString::fromLatin1(name), settings);
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().message(), u"Couldn't read this file as an image.");
        }
    }
    EXPECT_EQ(listing(), before);
}

TEST_F(Converting, APngCutOffHalfWayFailsAsUnreadableAndWritesNothing)
{
    // Its header reads well; the damage shows only while its pixels are read.
    TestPictures::noisyPhoto(path(QStringLiteral("whole.png")), 300, 200);
    const QByteArray whole = TestPictures::bytes(path(QStringLiteral("whole.png")));
    QFile cut(path(QStringLiteral("cut.png")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(whole.size() / 2));
    cut.close();
    QFile::remove(path(QStringLiteral("whole.png")));
    const QStringList before = listing();
    for (const OutputFormat format : {OutputFormat::jpeg, OutputFormat::png}) {
        for (bool limited : {false, true}) {
            SCOPED_TRACE(limited);
            ConvertSettings settings;
            settings.format = format;
            settings.limitFileSize = limited;
            const auto result = run(QStringLiteral("cut.png"), settings);
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().kind, ConvertError::Kind::unreadable);
        }
    }
    EXPECT_EQ(listing(), before);
}

// Damage the decoders find only while the pixels are read fails the
// conversion as unreadable, on any number of libvips's workers, streamed
// into one encode or read whole for the size search. libvips 8.14 lost such
// failures under its workers, and a part-black copy was written.
TEST_F(Converting, APictureWhosePixelsCannotBeDecodedFailsAsUnreadableOnAnyNumberOfWorkers)
{
    const TestSupport::QuietVipsWarnings quiet;
    for (const TestSupport::DamagedPicture& picture : TestSupport::damagedPictures()) {
        const QString name = QString::fromLatin1(picture.name) + QString::fromLatin1(picture.suffix);
        QFile damaged(path(name));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly) && damaged.write(picture.bytes) == picture.bytes.size());
        damaged.close();
    }
    const QStringList before = listing();
    for (const TestSupport::DamagedPicture& picture : TestSupport::damagedPictures()) {
        const QString name = QString::fromLatin1(picture.name) + QString::fromLatin1(picture.suffix);
        for (const int count : TestSupport::VipsWorkers::counts()) {
            const TestSupport::VipsWorkers workers(count);
            for (const OutputFormat format : {OutputFormat::jpeg, OutputFormat::png}) {
                for (const bool limited : {false, true}) {
                    SCOPED_TRACE(testing::Message() << picture.name << " on " << count << " workers to "
                                                    << int(format) << (limited ? ", within a size" : ""));
                    ConvertSettings settings;
                    settings.format = format;
                    settings.limitFileSize = limited;
                    const auto result = run(name, settings);
                    EXPECT_FALSE(result);
                    if (!result) {
                        EXPECT_EQ(result.error().message(), u"Couldn't read this file as an image.");
                    }
                }
            }
        }
    }
    EXPECT_EQ(listing(), before);
}

TEST_F(Converting, ALimitThatCannotBeMetStillWritesTheSmallestFile)
{
    TestPictures::noisyPhoto(path(QStringLiteral("grain.png")), 300, 200);
    ConvertSettings settings;
    settings.format = OutputFormat::png;
    settings.limitFileSize = true;
    settings.limitAmount = 1;
    const auto result = run(QStringLiteral("grain.png"), settings);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->missedLimit, 1000);
    EXPECT_GT(result->bytes, 1000);
    // The next size down would be below 24 pixels, so the search stopped at once.
    EXPECT_EQ(result->pixelWidth, 300);
    EXPECT_EQ(TestPictures::load(result->outputURL.toLocalFile()).width(), result->pixelWidth);
}

TEST_F(Converting, ARaisedStopFlagWritesNothing)
{
    TestPictures::noisyPhoto(path(QStringLiteral("photo.png")), 40, 30);
    StopFlag stop;
    stop.raise();
    const QStringList before = listing();
    const auto result = convert(url(QStringLiteral("photo.png")), ConvertSettings(), reserver, std::nullopt, {}, &stop);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ConvertError::Kind::stopped);
    EXPECT_EQ(listing(), before);
}

TEST_F(Converting, ReplaceUnderANewNameSendsTheOriginalAwayOnlyOnceTheNewFileIsThere)
{
    TestPictures::noisyPhoto(path(QStringLiteral("photo.png")), 40, 30);
    const QByteArray original = TestPictures::bytes(path(QStringLiteral("photo.png")));
    ConvertSettings settings;
    settings.destination = Destination::replace;
    bool newFileWasThere = false;
    const TrashAction toBin = bin();
    const auto result = run(QStringLiteral("photo.png"), settings, std::nullopt, [&](const QUrl& file) {
        newFileWasThere = QFileInfo::exists(path(QStringLiteral("photo.jpg")));
        return toBin(file);
    });
    ASSERT_TRUE(result);
    EXPECT_TRUE(newFileWasThere);
    EXPECT_EQ(result->outputURL, url(QStringLiteral("photo.jpg")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("photo.png"))));
    EXPECT_EQ(TestPictures::bytes(path(QStringLiteral("bin/photo.png"))), original);
    EXPECT_TRUE(noTemporaryLeft());
}

TEST_F(Converting, ReplaceWhenTheBinRefusesLeavesEverythingAsItWas)
{
    TestPictures::noisyPhoto(path(QStringLiteral("photo.png")), 40, 30);
    TestPictures::noisyPhoto(path(QStringLiteral("same.jpg")), 40, 30);
    ConvertSettings settings;
    settings.destination = Destination::replace;
    const auto refuse = [](const QUrl&) -> std::optional<QString> { return std::nullopt; };
    for (const char* name : {"photo.png", "same.jpg"}) {
        SCOPED_TRACE(name);
        const QStringList before = listing();
        const QByteArray original = TestPictures::bytes(path(QString::fromLatin1(name)));
        const auto result = run(QString::fromLatin1(name), settings, std::nullopt, refuse);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), u"Couldn't move the original to the Trash, so it was left as it is.");
        EXPECT_EQ(TestPictures::bytes(path(QString::fromLatin1(name))), original);
        EXPECT_EQ(listing(), before);
    }
}

TEST_F(Converting, ReplaceInPlaceKeepsTheName)
{
    TestPictures::noisyPhoto(path(QStringLiteral("photo.jpg")), 40, 30);
    const QByteArray original = TestPictures::bytes(path(QStringLiteral("photo.jpg")));
    ConvertSettings settings;
    settings.destination = Destination::replace;
    settings.quality = 0.3;
    const auto result = run(QStringLiteral("photo.jpg"), settings, std::nullopt, bin());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outputURL, url(QStringLiteral("photo.jpg")));
    EXPECT_NE(TestPictures::bytes(path(QStringLiteral("photo.jpg"))), original);
    EXPECT_EQ(TestPictures::bytes(path(QStringLiteral("bin/photo.jpg"))), original);
    EXPECT_TRUE(noTemporaryLeft());
}

TEST_F(Converting, ReplaceInPlaceBringsTheOriginalBackWhenTheNewFileCannotBePlaced)
{
    TestPictures::noisyPhoto(path(QStringLiteral("photo.jpg")), 40, 30);
    const QByteArray original = TestPictures::bytes(path(QStringLiteral("photo.jpg")));
    ConvertSettings settings;
    settings.destination = Destination::replace;
    const TrashAction toBin = bin();
    // The bin takes the original, and the finished temporary file vanishes
    // before it can be put in place.
    const auto result = run(QStringLiteral("photo.jpg"), settings, std::nullopt, [&](const QUrl& file) {
        const auto trashed = toBin(file);
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral(".photrel-*")}, QDir::Files | QDir::Hidden))
            QFile::remove(path(name));
        return trashed;
    });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ConvertError::Kind::cannotSave);
    EXPECT_EQ(TestPictures::bytes(path(QStringLiteral("photo.jpg"))), original);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("bin/photo.jpg"))));
    EXPECT_TRUE(noTemporaryLeft());
}

TEST(ConvertErrors, TextsAreTheUsersWords)
{
    EXPECT_EQ(ConvertError::encodeFailed(QStringLiteral("HEIC")).message(), u"Couldn't write it as HEIC.");
    EXPECT_EQ(ConvertError::cannotSave(QStringLiteral("Disk full")).message(), u"Couldn't save: Disk full");
    EXPECT_EQ(ConvertError::savedAfterTrashFailed(QStringLiteral("Disk full")).message(),
              u"The original is in the Trash, but the new file couldn't be saved: Disk full");
    EXPECT_EQ(ConvertError::unreadable().message(), u"Couldn't read this file as an image.");
    EXPECT_EQ(ConvertError::pictureTooLarge().message(),
              u"That picture is too big: Kesp opens pictures of up to 200 megapixels.");
    EXPECT_EQ(ConvertError::noOutputFolder().message(), u"No output folder is chosen.");
    EXPECT_EQ(ConvertError::cannotTrash().message(),
              u"Couldn't move the original to the Trash, so it was left as it is.");
}
