#include "Holdra/Shelf/Thumbnails.h"
#include "TestSupport/BoundedRun.h"
#include "TestSupport/FilesStaySmall.h"
#include "TestSupport/NotAStore.h"

#include "Platform/Media/RawMovieWriter.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "ShelfWarnings.h"
#include "TestFiles.h"
#include "TestPictures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using Holdra::Thumbnails;

namespace {

// Pictures and PDFs drawn by the tests themselves.
class ThumbnailsTest : public ::testing::Test {
protected:
    QString at(const QString& relative) const { return dir.filePath(relative); }
    QString thumbs() const { return at("Thumbs"); }
    QUrl picture(const QString& name, int width, int height, const char* format = "PNG") const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        QPainter painter(&image);
        painter.fillRect(0, 0, width / 2, height / 2, Qt::yellow);
        painter.end();
        EXPECT_TRUE(image.save(at(name), format));
        return QUrl::fromLocalFile(at(name));
    }
    QUrl file(const QString& name, const QByteArray& bytes) const
    {
        EXPECT_TRUE(TestFiles::write(at(name), bytes));
        return QUrl::fromLocalFile(at(name));
    }
    QUrl pdf(const QString& name) const
    {
        QPdfWriter writer(at(name));
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 2000, 2000), Qt::red);
        painter.end();
        return QUrl::fromLocalFile(at(name));
    }
    // Serves the event loop until the condition holds; the bound only keeps
    // a broken build from hanging.
    template <typename Condition>
    static bool serveUntil(Condition done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20000) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        QCoreApplication::processEvents();
        return done();
    }
    // A second-long movie that opens on black and then shows green, made
    // with FFmpeg's encoder; transform turns it on screen.
    QUrl movie(const QString& name, int width, int height, std::optional<QTransform> transform = {}) const
    {
        Platform::RawMovieSpec spec;
        spec.width = width;
        spec.height = height;
        spec.frameRate = 10;
        spec.timeScale = 10;
        spec.transform = transform;
        QString error;
        auto writer = Platform::RawMovieWriter::create(at(name), spec, &error);
        EXPECT_TRUE(writer) << error.toStdString();
        if (!writer)
            return {};
        for (int frame = 0; frame < 10; ++frame) {
            QImage picture(width, height, QImage::Format_RGBX8888);
            picture.fill(frame == 0 ? Qt::black : QColor(20, 200, 40));
            EXPECT_TRUE(writer->addFrame(picture, frame));
        }
        EXPECT_TRUE(writer->finish(&error)) << error.toStdString();
        return QUrl::fromLocalFile(at(name));
    }
    static QImage decoded(const std::optional<QByteArray>& png)
    {
        QImage image;
        if (png)
            image.loadFromData(*png, "PNG");
        return image;
    }

    QTemporaryDir dir;
};

TEST_F(ThumbnailsTest, APictureGetsAThumbnailOfAtMost160Pixels)
{
    Thumbnails thumbnails(thumbs(), true);
    const QUuid id = QUuid::createUuid();
    const QUrl source = picture("photo.png", 320, 210);
    const QByteArray before = TestFiles::read(source.toLocalFile());
    thumbnails.request(id, source);
    const QImage image = thumbnails.image(id);
    EXPECT_EQ(image.size(), QSize(160, 105));
    const QString written = thumbs() + "/" + id.toString(QUuid::WithoutBraces).toUpper() + ".png";
    EXPECT_TRUE(QFileInfo::exists(written));
    EXPECT_EQ(QImage(written).size(), QSize(160, 105));
    EXPECT_EQ(thumbnails.version(), 1);
    EXPECT_EQ(TestFiles::read(source.toLocalFile()), before);
}

TEST_F(ThumbnailsTest, APhotoIsTurnedUprightByItsOrientation)
{
    // Stored 300 x 100, to be shown a quarter turn round: 100 x 300.
    ASSERT_TRUE(TestPictures::orientedJpeg(at("turned.jpg"), 300, 100, 6));
    EXPECT_EQ(decoded(Thumbnails::picture(QUrl::fromLocalFile(at("turned.jpg")))).size(), QSize(53, 160));
}

TEST_F(ThumbnailsTest, ANameWithBracketsIsAFileNameNotOptions)
{
    EXPECT_EQ(decoded(Thumbnails::picture(picture("shot [1].png", 20, 10))).size(), QSize(20, 10));
}

// A BMP gets its picture as a PNG of it does, never the icon; what is not
// a BMP under a BMP's name gets the icon.
TEST_F(ThumbnailsTest, ABmpGetsItsPictureAsAPngDoes)
{
    for (const char* format : {"PNG", "BMP"}) {
        SCOPED_TRACE(format);
        const QImage image = decoded(Thumbnails::picture(picture(QStringLiteral("scan.") + QString::fromLatin1(format).toLower(), 320, 210, format)));
        ASSERT_EQ(image.size(), QSize(160, 105));
        EXPECT_EQ(image.pixelColor(20, 20).rgb(), QColor(Qt::yellow).rgb());
        EXPECT_EQ(image.pixelColor(140, 90).rgb(), QColor(30, 120, 200).rgb());
    }
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30" fill="red"/></svg>)";
    EXPECT_EQ(decoded(Thumbnails::picture(file("drawing.bmp", svg))).size(), QSize(128, 128));
}

TEST_F(ThumbnailsTest, SmallPicturesAreNotBlownUp)
{
    EXPECT_EQ(decoded(Thumbnails::picture(picture("small.jpg", 40, 30, "JPEG"))).size(), QSize(40, 30));
}

TEST_F(ThumbnailsTest, OtherFilesGetTheirIconAt128)
{
    struct Case {
        QUrl url;
        const char* what;
    };
    QDir().mkpath(at("A folder"));
    const QList<Case> cases{
        {file("notes.txt", "hello"), "text file"},
        {file("fake.png", "these bytes are not a picture"), "picture that isn't one"},
        {file("no extension", "\x01\x02"), "file without extension"},
        {QUrl::fromLocalFile(at("A folder")), "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = decoded(Thumbnails::picture(c.url));
        EXPECT_EQ(image.size(), QSize(128, 128));
        EXPECT_TRUE(image.hasAlphaChannel());
    }
}

TEST_F(ThumbnailsTest, APdfShowsItsFirstPage)
{
    const QImage image = decoded(Thumbnails::picture(pdf("paper.pdf")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(std::max(image.width(), image.height()), 160);
    EXPECT_LT(image.width(), image.height());  // A4 stands upright
    // The page's red corner is there.
    const QColor corner = image.pixelColor(2, 2);
    EXPECT_GT(corner.red(), 200);
    EXPECT_LT(corner.green(), 60);
}

TEST_F(ThumbnailsTest, AMovieShowsAPictureFromALittleWayIn)
{
    const QImage image = decoded(Thumbnails::picture(movie("clip.mp4", 320, 180)));
    ASSERT_EQ(image.size(), QSize(160, 90));
    const QColor middle = image.pixelColor(80, 45);
    EXPECT_GT(middle.green(), 150);  // past the black opening
    EXPECT_LT(middle.red(), 80);
}

TEST_F(ThumbnailsTest, ATurnedMovieStandsUpright)
{
    const QImage image =
        decoded(Thumbnails::picture(movie("turned.mp4", 64, 32, QTransform(0, 1, -1, 0, 32, 0))));
    EXPECT_EQ(image.size(), QSize(32, 64));
}

TEST_F(ThumbnailsTest, TheServiceLeavesOtherFilesToTheCaller)
{
    EXPECT_TRUE(Platform::ThumbnailService::picture(at("nothing.png"), 160).isNull());
    EXPECT_TRUE(Platform::ThumbnailService::picture(file("a.txt", "x").toLocalFile(), 160).isNull());
    EXPECT_TRUE(Platform::ThumbnailService::knows(at("movie.mp4")));
    EXPECT_FALSE(Platform::ThumbnailService::knows(at("song.mp3")));
    EXPECT_TRUE(Platform::ThumbnailService::picture(file("broken.mp4", "not a movie").toLocalFile(), 160).isNull());
    EXPECT_TRUE(Platform::ThumbnailService::knows(at("photo.HEIC")));
}

TEST_F(ThumbnailsTest, AnItemNeverRequestedHasNoPictureAndIsNotReadTwice)
{
    Thumbnails thumbnails(thumbs(), true);
    const QUuid id = QUuid::createUuid();
    EXPECT_TRUE(thumbnails.image(id).isNull());
    // A file appearing afterwards is not read: the answer is remembered.
    QDir().mkpath(thumbs());
    QImage(8, 8, QImage::Format_ARGB32).save(thumbs() + "/" + id.toString(QUuid::WithoutBraces).toUpper() + ".png");
    EXPECT_TRUE(thumbnails.image(id).isNull());
    EXPECT_EQ(thumbnails.version(), 0);
}

// What stands in a thumbnail's place that is no picture of ours is never
// waited on (a hang fails the run by its time bound): the item has none.
TEST_F(ThumbnailsTest, WhatIsNoThumbnailIsNeverWaitedOn)
{
    QDir().mkpath(thumbs());
    Thumbnails thumbnails(thumbs(), true);
    for (const TestSupport::NotAStore& thing : TestSupport::notAStore) {
        SCOPED_TRACE(thing.name);
        const QUuid id = QUuid::createUuid();
        ASSERT_TRUE(thing.plant(thumbs() + "/" + id.toString(QUuid::WithoutBraces).toUpper() + ".png"));
        EXPECT_TRUE(thumbnails.image(id).isNull());
    }
}

// A disk that fills while a thumbnail is written: the item keeps its picture
// for now, the cut-short file never takes the thumbnail's name (it would be
// the item's unreadable picture from the next start on), and the shelf's log
// says why.
TEST_F(ThumbnailsTest, AThumbnailCutShortIsNeverKept)
{
    Thumbnails thumbnails(thumbs(), true);
    ASSERT_TRUE(QDir().mkpath(thumbs()));
    const QUuid id = QUuid::createUuid();
    const QUrl source = picture("photo.png", 120, 80);
    const ShelfWarnings warnings;
    {
        const TestSupport::FilesStaySmall small;
        ASSERT_TRUE(small.set());
        thumbnails.request(id, source);
    }
    EXPECT_EQ(thumbnails.image(id).size(), QSize(120, 80));
    EXPECT_TRUE(TestFiles::entriesOf(thumbs()).isEmpty()) << TestFiles::entriesOf(thumbs()).join(u' ').toStdString();
    ASSERT_EQ(shelfWarnings.size(), 1) << shelfWarnings.join(u'\n').toStdString();
    EXPECT_TRUE(shelfWarnings.first().contains(id.toString(QUuid::WithoutBraces).toUpper() + ".png"))
        << shelfWarnings.first().toStdString();
    EXPECT_TRUE(shelfWarnings.first().endsWith(QStringLiteral("The file is too large for that disk.")))
        << shelfWarnings.first().toStdString();
}

// A thumbnails folder that cannot be made says its own reason, not that of
// the write that then found no folder.
TEST_F(ThumbnailsTest, AThumbnailsFolderThatCannotBeMadeSaysWhy)
{
    ASSERT_TRUE(QDir().mkpath(at("locked")));
    const QByteArray locked = QFile::encodeName(at("locked"));
    Thumbnails thumbnails(at("locked/Thumbs"), true);
    const QUuid id = QUuid::createUuid();
    const QUrl source = picture("photo.png", 120, 80);
    const ShelfWarnings warnings;
    {
        TestSupport::WithoutPermissionOverride asAUser;
        ASSERT_EQ(::chmod(locked.constData(), 0500), 0);
        thumbnails.request(id, source);
        ASSERT_EQ(::chmod(locked.constData(), 0700), 0);
    }
    EXPECT_EQ(thumbnails.image(id).size(), QSize(120, 80));
    ASSERT_EQ(shelfWarnings.size(), 1) << shelfWarnings.join(u'\n').toStdString();
    EXPECT_TRUE(shelfWarnings.first().endsWith(QStringLiteral("You don't have permission to do that there.")))
        << shelfWarnings.first().toStdString();
}

TEST_F(ThumbnailsTest, ForgetDropsThePictureFromMemoryAndDisk)
{
    Thumbnails thumbnails(thumbs(), true);
    const QUuid id = QUuid::createUuid();
    thumbnails.request(id, picture("p.png", 50, 50));
    ASSERT_FALSE(thumbnails.image(id).isNull());
    thumbnails.forget(id);
    EXPECT_TRUE(thumbnails.image(id).isNull());
    EXPECT_TRUE(TestFiles::entriesOf(thumbs()).isEmpty());
    EXPECT_EQ(thumbnails.version(), 2);
}

TEST_F(ThumbnailsTest, TidyKeepsWhatItShouldAndWhatItDidNotName)
{
    Thumbnails thumbnails(thumbs(), true);
    const QUuid kept = QUuid::createUuid();
    const QUuid gone = QUuid::createUuid();
    thumbnails.request(kept, picture("a.png", 20, 20));
    thumbnails.request(gone, picture("b.png", 20, 20));
    file("Thumbs/holiday.png", "mine");
    file("Thumbs/notes.txt", "mine too");
    file("Thumbs/" + gone.toString(QUuid::WithoutBraces).toUpper() + ".jpg", "not a png");
    thumbnails.tidy({kept});
    QStringList expected{kept.toString(QUuid::WithoutBraces).toUpper() + ".png", "holiday.png", "notes.txt",
                         gone.toString(QUuid::WithoutBraces).toUpper() + ".jpg"};
    expected.sort();
    EXPECT_EQ(TestFiles::entriesOf(thumbs()), expected);
    EXPECT_FALSE(thumbnails.image(kept).isNull());
}

TEST_F(ThumbnailsTest, PicturesSurviveARelaunch)
{
    const QUuid id = QUuid::createUuid();
    {
        Thumbnails first(thumbs(), true);
        first.request(id, picture("p.png", 64, 32));
    }
    Thumbnails second(thumbs(), true);
    EXPECT_EQ(second.image(id).size(), QSize(64, 32));
}

TEST_F(ThumbnailsTest, BackgroundPicturesArriveOnTheMainThreadAndTheNewestRequestWins)
{
    Thumbnails thumbnails(thumbs(), false);
    int arrivals = 0;
    QObject::connect(&thumbnails, &Thumbnails::versionChanged, [&] { ++arrivals; });
    const QUuid id = QUuid::createUuid();
    thumbnails.request(id, picture("first.png", 100, 50));
    thumbnails.request(id, picture("second.png", 30, 60));
    ASSERT_TRUE(serveUntil([&] { return arrivals > 0; }));
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(thumbnails.image(id).size(), QSize(30, 60));
    EXPECT_EQ(QImage(thumbs() + "/" + id.toString(QUuid::WithoutBraces).toUpper() + ".png").size(), QSize(30, 60));
}

TEST_F(ThumbnailsTest, APictureThatArrivesAfterItsItemWasForgottenIsDropped)
{
    Thumbnails thumbnails(thumbs(), false);
    const QUuid id = QUuid::createUuid();
    thumbnails.request(id, picture("late.png", 100, 50));
    thumbnails.forget(id);
    // A second, later item tells when the queue has passed the forgotten one.
    const QUuid marker = QUuid::createUuid();
    thumbnails.request(marker, picture("marker.png", 10, 10));
    serveUntil([&] { return !thumbnails.image(marker).isNull(); });
    ASSERT_FALSE(thumbnails.image(marker).isNull());
    EXPECT_TRUE(thumbnails.image(id).isNull());
    EXPECT_FALSE(QFileInfo::exists(thumbs() + "/" + id.toString(QUuid::WithoutBraces).toUpper() + ".png"));
}

TEST_F(ThumbnailsTest, AStoreGoneBeforeItsPictureArrivesIsNoTrouble)
{
    const QUuid id = QUuid::createUuid();
    {
        Thumbnails thumbnails(thumbs(), false);
        thumbnails.request(id, picture("p.png", 300, 300));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(thumbs() + "/" + id.toString(QUuid::WithoutBraces).toUpper() + ".png"));
}

} // namespace
