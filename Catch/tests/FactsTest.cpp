// What the island shows of the dragged files, from real files the tests make.
#include "Platform/Image/Vips.h"

#include "Catch/Engine/FileFacts.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Media/RawMovieWriter.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Catch;

namespace {

class Facts : public ::testing::Test {
protected:
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }

    QUrl bytes(const QString& name, qint64 size)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.resize(size);
        return url(name);
    }

    QUrl folder(const QString& name, int entries)
    {
        QDir(dir.path()).mkpath(name);
        for (int i = 0; i < entries; ++i)
            bytes(name + QStringLiteral("/f%1.txt").arg(i), 10);
        return ToolKit::FileJobPlace::folderUrl(dir.filePath(name));
    }

    // A picture with a plain background and a darker block in its middle.
    QUrl png(const QString& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(230, 230, 225));
        QPainter painter(&image);
        painter.fillRect(width / 4, height / 4, width / 2, height / 2, QColor(40, 60, 160));
        painter.end();
        image.save(dir.filePath(name));
        return url(name);
    }

    // A JPEG stored width x height that asks to be shown turned (EXIF orientation).
    QUrl turnedJpeg(const QString& name, int width, int height, int orientation)
    {
        EXPECT_TRUE(Platform::VipsRuntime::ensureStarted());
        vips::VImage picture = vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3)) + 120;
        picture = picture.cast(VIPS_FORMAT_UCHAR).copy();
        picture.set(VIPS_META_ORIENTATION, orientation);
        picture.jpegsave(dir.filePath(name).toUtf8().constData());
        return url(name);
    }

    QUrl pdf(const QString& name, int pages)
    {
        QPdfWriter writer(dir.filePath(name));
        writer.setPageSize(QPageSize(QPageSize::A6));
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(100, 100, QStringLiteral("Page %1").arg(page + 1));
        }
        painter.end();
        return url(name);
    }

    // A silent movie of one small picture a second.
    QUrl movie(const QString& name, int seconds)
    {
        Platform::RawMovieSpec spec;
        spec.width = 64;
        spec.height = 48;
        spec.timeScale = 1;
        spec.frameRate = 1;
        auto writer = Platform::RawMovieWriter::create(dir.filePath(name), spec);
        EXPECT_TRUE(writer);
        if (!writer)
            return {};
        QImage frame(64, 48, QImage::Format_RGB32);
        for (int second = 0; second < seconds; ++second) {
            frame.fill(QColor(second * 3, 100, 200));
            writer->addFrame(frame, second);
        }
        EXPECT_TRUE(writer->finish());
        return url(name);
    }

    static FileFacts both(const QList<QUrl>& files) { return FileFacts::loaded(files, FileFacts::quick(files, false)); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(Facts, KindWordsComeFromTheFirstFile)
{
    const QUrl box = folder(QStringLiteral("Box"), 0);
    const QList<std::pair<QList<QUrl>, QString>> cases{
        {{}, QStringLiteral("File")},
        {{box}, QStringLiteral("Folder")},
        {{box, url("a.png")}, QStringLiteral("Folders")},
        {{url("a.HEIC"), box}, QStringLiteral("Photo")},
        {{url("a.pdf")}, QStringLiteral("PDF")},
        {{url("a.mov")}, QStringLiteral("Video")},
        {{url("a.wav")}, QStringLiteral("Sound")},
        {{url("a.tgz")}, QStringLiteral("Archive")},
        {{url("a.zip")}, QStringLiteral("Archive")},
        {{url("a.xyz")}, QStringLiteral("File")},
    };
    for (const auto& [files, word] : cases) {
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(FileFacts::kindWord(files), word);
    }
}

TEST_F(Facts, QuickFactsComeFromNamesAndSizesAlone)
{
    const QUrl sunset = bytes(QStringLiteral("Sunset.HEIC"), 2'400'000);
    const FileFacts one = FileFacts::quick({sunset}, false);
    EXPECT_EQ(one.name, QStringLiteral("Sunset.HEIC"));
    EXPECT_EQ(one.ext, QStringLiteral("heic"));
    EXPECT_TRUE(one.isImage);
    EXPECT_EQ(one.line, QStringLiteral("Photo · 2.4 MB"));
    EXPECT_EQ(one.bytes, 2'400'000);
    EXPECT_FALSE(one.picture);

    const FileFacts three = FileFacts::quick({sunset, bytes("b.png", 10), bytes("c.jpg", 10)}, false);
    EXPECT_EQ(three.name, QStringLiteral("3 photos"));

    const FileFacts mixed = FileFacts::quick({folder(QStringLiteral("Box"), 2), sunset}, false);
    EXPECT_EQ(mixed.bytes, 0);
    EXPECT_EQ(mixed.line, QStringLiteral("Folders"));
    EXPECT_EQ(mixed.name, QStringLiteral("2 files"));
    EXPECT_FALSE(mixed.isImage);

    EXPECT_EQ(FileFacts::quick({}, false).name, QStringLiteral("0 photos"));
}

TEST_F(Facts, PromisedFilesSayTheyComeOnTheDrop)
{
    const FileFacts promised = FileFacts::quick({url("a.pdf"), url("b.pdf")}, true);
    EXPECT_EQ(promised.name, QStringLiteral("A file"));
    EXPECT_EQ(promised.line, QStringLiteral("Comes over when you let go"));
    EXPECT_EQ(promised.bytes, 0);
    EXPECT_EQ(FileFacts::quick({url("a.jpeg")}, true).name, QStringLiteral("A photo"));
}

TEST_F(Facts, APhotoLoadsItsSizeAPictureAndItsSubject)
{
    const QUrl photo = png(QStringLiteral("Block.png"), 120, 80);
    const FileFacts facts = both({photo});
    EXPECT_TRUE(facts.line.startsWith(QStringLiteral("Photo · ")));
    EXPECT_TRUE(facts.line.endsWith(QStringLiteral(" · 120 × 80"))) << facts.line.toStdString();
    ASSERT_TRUE(facts.picture);
    EXPECT_EQ(facts.picture->size(), QSize(120, 80));
    ASSERT_TRUE(facts.cutout);
    EXPECT_EQ(facts.cutout->size(), facts.picture->size());
    EXPECT_EQ(qAlpha(facts.cutout->pixel(2, 2)), 0) << "the background is cut away";
    EXPECT_GT(qAlpha(facts.cutout->pixel(60, 40)), 200) << "the subject stays";
}

// A BMP is read for its size and its picture as a PNG of it is.
TEST_F(Facts, ABmpLoadsItsSizeAndAPictureAsAPngDoes)
{
    for (const char* name : {"Block.png", "Block.bmp"}) {
        SCOPED_TRACE(name);
        const FileFacts facts = both({png(QString::fromLatin1(name), 120, 80)});
        EXPECT_TRUE(facts.line.endsWith(QStringLiteral(" · 120 × 80"))) << facts.line.toStdString();
        ASSERT_TRUE(facts.picture);
        EXPECT_EQ(facts.picture->size(), QSize(120, 80));
        EXPECT_EQ(facts.picture->pixelColor(60, 40).rgb(), QColor(40, 60, 160).rgb());
        ASSERT_TRUE(facts.cutout);
        EXPECT_GT(qAlpha(facts.cutout->pixel(60, 40)), 200);
    }
}

TEST_F(Facts, ABigPhotosPictureIsSmall)
{
    const FileFacts facts = both({png(QStringLiteral("Wide.png"), 1600, 400)});
    ASSERT_TRUE(facts.picture);
    EXPECT_EQ(facts.picture->width(), 520);
}

TEST_F(Facts, APhotoStoodOnItsSideGivesItsSidesAsShown)
{
    for (const int orientation : {1, 3, 5, 6, 7, 8}) {
        SCOPED_TRACE(orientation);
        const QUrl photo = turnedJpeg(QStringLiteral("turned%1.jpg").arg(orientation), 60, 40, orientation);
        const FileFacts facts = both({photo});
        const bool onSide = orientation >= 5;
        EXPECT_TRUE(facts.line.endsWith(onSide ? QStringLiteral("40 × 60") : QStringLiteral("60 × 40")))
            << facts.line.toStdString();
        ASSERT_TRUE(facts.picture);
        EXPECT_EQ(facts.picture->width(), onSide ? 40 : 60);
    }
}

TEST_F(Facts, APictureThatCannotBeReadKeepsItsQuickFacts)
{
    const QUrl broken = bytes(QStringLiteral("broken.png"), 100);
    const FileFacts facts = both({broken});
    EXPECT_EQ(facts.line, QStringLiteral("Photo · 100 bytes"));
    EXPECT_FALSE(facts.cutout);
}

TEST_F(Facts, PdfsCountTheirPagesTogether)
{
    const QUrl three = pdf(QStringLiteral("three.pdf"), 3);
    const FileFacts one = both({three});
    EXPECT_TRUE(one.line.startsWith(QStringLiteral("PDF · "))) << one.line.toStdString();
    EXPECT_TRUE(one.line.endsWith(QStringLiteral(" · 3 pages"))) << one.line.toStdString();
    ASSERT_TRUE(one.picture);
    EXPECT_LE(std::max(one.picture->width(), one.picture->height()), 360);

    const FileFacts two = both({three, pdf(QStringLiteral("one.pdf"), 1), bytes("notes.txt", 5)});
    EXPECT_TRUE(two.line.startsWith(QStringLiteral("PDF · 3 together · "))) << two.line.toStdString();
    EXPECT_TRUE(two.line.endsWith(QStringLiteral(" · 4 pages"))) << two.line.toStdString();
    EXPECT_TRUE(both({pdf(QStringLiteral("single.pdf"), 1)}).line.endsWith(QStringLiteral(" · 1 page")));
}

TEST_F(Facts, AVideoShowsItsLengthAndAPicture)
{
    const QUrl clip = movie(QStringLiteral("clip.mp4"), 75);
    const FileFacts facts = both({clip});
    EXPECT_TRUE(facts.line.startsWith(QStringLiteral("Video · "))) << facts.line.toStdString();
    EXPECT_TRUE(facts.line.endsWith(QStringLiteral(" · 1:15")) || facts.line.endsWith(QStringLiteral(" · 1:16")))
        << facts.line.toStdString();
    ASSERT_TRUE(facts.picture);
    EXPECT_EQ(facts.picture->size(), QSize(64, 48));
}

TEST_F(Facts, AVideoWhoseLengthCannotBeReadHasNoLengthPart)
{
    const QUrl broken = bytes(QStringLiteral("broken.mov"), 64);
    const FileFacts facts = both({broken});
    EXPECT_EQ(facts.line, QStringLiteral("Video · 64 bytes"));
    EXPECT_FALSE(facts.picture);
}

TEST_F(Facts, FoldersCountTheirItemsAndAddUpTheirSize)
{
    EXPECT_EQ(both({folder(QStringLiteral("Empty"), 0)}).line, QStringLiteral("Folder · 0 items"));
    const FileFacts one = both({folder(QStringLiteral("One"), 1)});
    EXPECT_EQ(one.line, QStringLiteral("Folder · 10 bytes · 1 item"));
    EXPECT_TRUE(one.picture);

    const QUrl box = folder(QStringLiteral("Box"), 3);
    const QUrl photo = bytes(QStringLiteral("p.png"), 1000);
    const FileFacts together = both({box, photo});
    EXPECT_EQ(together.line, QStringLiteral("Folders · 2 together · 1 KB · 3 items"));
    EXPECT_EQ(together.bytes, 1030);
}

TEST_F(Facts, AFolderIsSummedOverAtMostItsLimitOfItems)
{
    const QUrl box = folder(QStringLiteral("Box"), 8);
    EXPECT_EQ(FileFacts::bytesIn(box), 80);
    EXPECT_EQ(FileFacts::bytesIn(box, 5), 50);
    EXPECT_EQ(FileFacts::totalBytes({box, bytes("x.bin", 7)}), 87);
}

TEST_F(Facts, AnythingElseGetsAnIcon)
{
    const FileFacts facts = both({bytes(QStringLiteral("notes.xyz"), 5)});
    EXPECT_EQ(facts.line, QStringLiteral("File · 5 bytes"));
    EXPECT_TRUE(facts.picture);
}

TEST_F(Facts, AMissingFirstFileKeepsTheQuickFacts)
{
    const QList<QUrl> files{url("gone.png")};
    const FileFacts quick = FileFacts::quick(files, false);
    EXPECT_EQ(FileFacts::loaded(files, quick), quick);
    EXPECT_EQ(FileFacts::loaded({}, quick), quick);
}

TEST_F(Facts, LoadingRunsOnAWorkerThread)
{
    const QList<QUrl> files{png(QStringLiteral("a.png"), 20, 20)};
    QFuture<FileFacts> future = FileFacts::load(files, FileFacts::quick(files, false));
    EXPECT_TRUE(future.result().line.endsWith(QStringLiteral("20 × 20")));
}

TEST_F(Facts, FactsThatDifferOnlyInExtensionOrImageFlagAreEqual)
{
    FileFacts a = FileFacts::quick({url("a.png")}, false);
    FileFacts b = a;
    b.ext = QStringLiteral("jpg");
    b.isImage = !a.isImage;
    EXPECT_EQ(a, b);
    b.picture = std::make_shared<const QImage>();
    EXPECT_NE(a, b);
}

TEST_F(Facts, ThePreviewComesWithoutTheCutOutWhichFollows)
{
    const QUrl photo = png(QStringLiteral("Early.png"), 120, 80);
    const FileFacts early = FileFacts::previewed({photo}, FileFacts::quick({photo}, false));
    ASSERT_TRUE(early.picture);
    EXPECT_FALSE(early.cutout) << "the tiles' previews must not wait for the cut-out";
    const FileFacts full = FileFacts::withCutout(early);
    EXPECT_EQ(full.picture, early.picture) << "the same decoded picture, not a second decode";
    ASSERT_TRUE(full.cutout);
    EXPECT_GT(qAlpha(full.cutout->pixel(60, 40)), 200);
}

TEST_F(Facts, AFileOfAnotherKindShowsTheDesktopsThumbnailWhileItIsCurrent)
{
    const QUrl notes = bytes(QStringLiteral("Notes.txt"), 40);
    const QString path = notes.toLocalFile();
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/thumbnails/normal");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString thumbnail =
        folder + u'/' + QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + ".png";
    const auto writeThumbnail = [&](qint64 mtime) {
        QImage made(128, 96, QImage::Format_RGB32);
        made.fill(QColor(20, 200, 60));
        made.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(uri));
        made.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
        ASSERT_TRUE(made.save(thumbnail, "PNG"));
    };
    const qint64 mtime = QFileInfo(path).lastModified().toSecsSinceEpoch();

    writeThumbnail(mtime);
    const FileFacts current = both({notes});
    ASSERT_TRUE(current.picture);
    EXPECT_EQ(current.picture->size(), QSize(128, 96));
    EXPECT_EQ(QColor(current.picture->pixel(10, 10)), QColor(20, 200, 60));
    EXPECT_TRUE(current.iconNames.isEmpty());

    // Made before the file last changed: it shows what the file was, so the type's icon stands instead.
    writeThumbnail(mtime - 60);
    const FileFacts stale = both({notes});
    ASSERT_TRUE(stale.picture);
    EXPECT_NE(stale.picture->size(), QSize(128, 96));
    EXPECT_EQ(stale.iconNames, (QStringList{"text-plain", "text-x-generic"}));
    QFile::remove(thumbnail);
}
