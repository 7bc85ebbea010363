#include "PhotrelFixture.h"

#include "Photrel/Jobs/NotchJobs.h"
#include "Photrel/Jobs/PictureKind.h"
#include "Platform/Files/Paths.h"
#include "Platform/Image/ImageLoad.h"
#include "TestSupport/CraftedPng.h"
#include "TestSupport/CutPictures.h"
#include "TestSupport/LargeHeif.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFile>
#include <QImage>
#include <QPoint>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace Photrel;
using ToolKit::FileJob;
using ToolKit::FileJobError;
using ToolKit::FileJobResult;
using vips::VImage;

namespace {

QStringList ids(const QList<FileJob>& jobs)
{
    QStringList list;
    for (const FileJob& job : jobs)
        list.append(job.id);
    return list;
}

QList<QUrl> files(std::initializer_list<const char*> names)
{
    QList<QUrl> list;
    for (const char* name : names)
        list.append(QUrl::fromLocalFile(QStringLiteral("/pictures/") + QString::fromLatin1(name)));
    return list;
}

} // namespace

TEST(NotchOffer, EveryJobOfOnePicture)
{
    const QList<FileJob> jobs = NotchJobs::offer(files({"sea.heic"}));
    const QList<FileJob> expected = {
        FileJob("shrink", "Shrink it", "arrow.down.right.and.arrow.up.left", false, {}, {}, false),
        FileJob("jpg", "Make it a JPG", "photo", false, {}, {}, false),
        FileJob("png", "Make it a PNG", "photo.on.rectangle", false, {}, {}, false),
        FileJob("fit-50kb", "Under 50 KB", "gauge.with.dots.needle.33percent", false, "Make it under", "50 KB", false),
        FileJob("fit-200kb", "Under 200 KB", "gauge.with.dots.needle.33percent", false, "Make it under", "200 KB", true),
        FileJob("fit-1mb", "Under 1 MB", "gauge.with.dots.needle.33percent", false, "Make it under", "1 MB", false),
        FileJob("resize-2000", "Resize to 2000 px", "arrow.up.left.and.arrow.down.right", false, "Resize", "2000 px", false),
        FileJob("resize-1280", "Resize to 1280 px", "arrow.up.left.and.arrow.down.right", false, "Resize", "1280 px", true),
        FileJob("resize-640", "Resize to 640 px", "arrow.up.left.and.arrow.down.right", false, "Resize", "640 px", false),
        FileJob("cutout", "Remove the background", "person.crop.rectangle", false, {}, {}, false),
        FileJob("strip", "Remove location details", "location.slash", false, {}, {}, false),
    };
    EXPECT_EQ(jobs, expected);
}

TEST(NotchOffer, LeavesOutWhatTheFilesAlreadyAre)
{
    struct Row {
        QList<QUrl> dropped;
        QStringList expected;
    };
    const QStringList rest = {"fit-50kb", "fit-200kb", "fit-1mb", "resize-2000", "resize-1280", "resize-640", "cutout", "strip"};
    const QList<Row> rows = {
        {files({"a.png"}), QStringList{"shrink", "jpg"} + rest},
        {files({"a.jpg", "b.JPEG"}), QStringList{"shrink", "png"} + rest},
        {files({"a.jpg", "b.png"}), QStringList{"shrink", "jpg", "png"} + rest},
        {files({"a.jpg", "b.pdf"}), {}},
        {files({"notes.txt"}), {}},
        {files({"noextension"}), {}},
        {{QUrl::fromLocalFile(QStringLiteral("/pictures/folder.png/"))}, {}},
        {{}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected.join(u',').toStdString());
        EXPECT_EQ(ids(NotchJobs::offer(row.dropped)), row.expected);
    }
    const QList<FileJob> several = NotchJobs::offer(files({"a.jpg", "b.png"}));
    EXPECT_EQ(several[0].title, u"Shrink them");
    EXPECT_EQ(several[1].title, u"Make them JPGs");
    EXPECT_EQ(several[2].title, u"Make them PNGs");
    EXPECT_EQ(several[4].title, u"Under 200 KB");
}

class NotchJob : public PhotrelFixture {
protected:
    FileJobResult runJob(const QString& id, const QStringList& names)
    {
        QList<QUrl> urls;
        for (const QString& name : names)
            urls.append(url(name));
        return NotchJobs::run(id, urls);
    }

    // The job fails with the message and leaves the folder exactly as it was.
    void expectFailure(const QString& id, const QStringList& names, const QString& message)
    {
        SCOPED_TRACE(id.toStdString());
        const QStringList before = listing();
        QList<QByteArray> originals;
        for (const QString& name : names)
            originals.append(TestPictures::bytes(path(name)));
        try {
            runJob(id, names);
            ADD_FAILURE() << "the job did not fail";
        } catch (const FileJobError& error) {
            EXPECT_EQ(error.message(), message);
        }
        EXPECT_EQ(listing(), before);
        for (qsizetype i = 0; i < names.size(); ++i)
            EXPECT_EQ(TestPictures::bytes(path(names[i])), originals[i]);
    }

    qint64 sizeOf(const QString& name) const { return QFileInfo(path(name)).size(); }
};

TEST_F(NotchJob, JpgWritesBesideTheOriginalUnderAFreeName)
{
    TestPictures::transparentPng(path(QStringLiteral("photo.png")), 64);
    const QByteArray original = TestPictures::bytes(path(QStringLiteral("photo.png")));
    const FileJobResult first = runJob(QStringLiteral("jpg"), {QStringLiteral("photo.png")});
    EXPECT_EQ(first.summary, QStringLiteral("PNG \u2192 JPG"));
    EXPECT_EQ(first.detail, u"Same picture, as a JPG");
    EXPECT_EQ(first.files, QList<QUrl>{url(QStringLiteral("photo.jpg"))});
    EXPECT_TRUE(first.moved.isEmpty());
    const FileJobResult second = runJob(QStringLiteral("jpg"), {QStringLiteral("photo.png")});
    EXPECT_EQ(second.files, QList<QUrl>{url(QStringLiteral("photo 2.jpg"))});
    EXPECT_EQ(TestPictures::bytes(path(QStringLiteral("photo.png"))), original);
    EXPECT_EQ(listing(), (QStringList{"photo 2.jpg", "photo.jpg", "photo.png"}));
    const VImage out = TestPictures::load(path(QStringLiteral("photo.jpg")));
    EXPECT_TRUE(TestPictures::text(out, VIPS_META_LOADER).startsWith(u"jpeg"));
    EXPECT_EQ(out.width(), 64);
}

TEST_F(NotchJob, FormatJobsConvertOnlyWhatIsNotAlreadyThatKind)
{
    TestPictures::noisyPhoto(path(QStringLiteral("a.png")), 40, 30);
    TestPictures::noisyPhoto(path(QStringLiteral("b.jpg")), 40, 30);
    TestPictures::noisyPhoto(path(QStringLiteral("c.webp")), 40, 30);
    const FileJobResult jpg = runJob(QStringLiteral("jpg"), {"a.png", "b.jpg", "c.webp"});
    EXPECT_EQ(jpg.summary, QStringLiteral("3 pictures \u2192 JPG"));
    EXPECT_EQ(jpg.detail, QStringLiteral("2 pictures \u00B7 same picture, as a JPG"));
    EXPECT_EQ(jpg.files, (QList<QUrl>{url(QStringLiteral("a.jpg")), url(QStringLiteral("c.jpg"))}));

    const FileJobResult png = runJob(QStringLiteral("png"), {"b.jpg"});
    EXPECT_EQ(png.summary, QStringLiteral("JPG \u2192 PNG"));
    EXPECT_EQ(png.detail, u"Same picture, as a PNG");
    EXPECT_EQ(TestPictures::load(path(QStringLiteral("b.png"))).bands(), 3);

    QFile::copy(path(QStringLiteral("a.png")), path(QStringLiteral("picture")));
    EXPECT_TRUE(runJob(QStringLiteral("jpg"), {"picture"}).summary.startsWith(u"Picture \u2192"));

    // Nothing left to convert is a failure, not an empty success.
    expectFailure(QStringLiteral("jpg"), {"b.jpg"}, QStringLiteral("There's nothing to work on."));
    expectFailure(QStringLiteral("png"), {"a.png"}, QStringLiteral("There's nothing to work on."));
}

// libvips reads a BMP only from memory, through ImageMagick: the jobs a BMP
// is offered read it as they read the other kinds.
TEST_F(NotchJob, ABmpIsReadByTheJobsItIsOffered)
{
    QImage drawn(120, 80, QImage::Format_RGB32);
    drawn.fill(QColor(30, 120, 200));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            drawn.setPixel(x, y, qRgb(220, 30, 30));
    ASSERT_TRUE(drawn.save(path(QStringLiteral("scan.bmp")), "BMP"));
    const QByteArray original = TestPictures::bytes(path(QStringLiteral("scan.bmp")));
    for (const char* id : {"jpg", "png", "fit-200kb"}) {
        SCOPED_TRACE(id);
        FileJobResult result;
        ASSERT_NO_THROW(result = runJob(QString::fromLatin1(id), {QStringLiteral("scan.bmp")}));
        ASSERT_EQ(result.files.size(), 1);
        const VImage out = TestPictures::load(result.files.first().toLocalFile());
        ASSERT_EQ(out.width(), 120);
        ASSERT_EQ(out.height(), 80);
        const std::vector<double> red = TestPictures::pixel(out, 20, 15);
        const std::vector<double> blue = TestPictures::pixel(out, 100, 60);
        EXPECT_GT(red[0], 180);
        EXPECT_LT(red[2], 80);
        EXPECT_LT(blue[0], 80);
        EXPECT_GT(blue[2], 160);
    }
    EXPECT_EQ(TestPictures::bytes(path(QStringLiteral("scan.bmp"))), original);

    // Cut short, as a copy that stopped part-way leaves it: refused, not
    // written with its missing rows blank.
    QFile cut(path(QStringLiteral("cut.bmp")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    ASSERT_TRUE(TestSupport::rowsOfDetail(120, 80).save(&cut, "BMP"));
    ASSERT_TRUE(cut.resize(qint64(cut.size() * 0.4)));
    cut.close();
    for (const char* id : {"jpg", "png", "fit-200kb"})
        expectFailure(QString::fromLatin1(id), {QStringLiteral("cut.bmp")},
                      QStringLiteral("Couldn't read this file as an image."));
}

TEST_F(NotchJob, Fit200KbStaysUnderTheLimitAndUsesMostOfIt)
{
    TestPictures::noisyPhoto(path(QStringLiteral("beach.jpg")), 1600, 1200);
    ASSERT_GT(sizeOf(QStringLiteral("beach.jpg")), 400000);
    const QByteArray original = TestPictures::bytes(path(QStringLiteral("beach.jpg")));
    const FileJobResult result = runJob(QStringLiteral("fit-200kb"), {QStringLiteral("beach.jpg")});
    EXPECT_EQ(result.files, QList<QUrl>{url(QStringLiteral("beach under 200 KB.jpg"))});
    EXPECT_EQ(result.detail, u"Under 200 KB, ready to upload");
    EXPECT_TRUE(result.summary.contains(QStringLiteral(" \u2192 ")));
    const qint64 size = sizeOf(QStringLiteral("beach under 200 KB.jpg"));
    EXPECT_LE(size, 195000);
    EXPECT_GT(size, 120000);
    EXPECT_EQ(TestPictures::bytes(path(QStringLiteral("beach.jpg"))), original);
}

TEST_F(NotchJob, SizeJobsKeepTransparencyAndMeetEveryLimit)
{
    TestPictures::transparentPng(path(QStringLiteral("logo.png")), 64);
    TestPictures::noisyPhoto(path(QStringLiteral("noise.png")), 500, 500);
    const FileJobResult logo = runJob(QStringLiteral("fit-50kb"), {QStringLiteral("logo.png")});
    EXPECT_EQ(logo.files, QList<QUrl>{url(QStringLiteral("logo under 50 KB.png"))});
    EXPECT_EQ(TestPictures::load(path(QStringLiteral("logo under 50 KB.png"))).bands(), 4);

    struct Row {
        const char* id;
        const char* made;
        qint64 limit;
    };
    const Row rows[] = {{"fit-50kb", "grain under 50 KB.jpg", 48000},
                        {"fit-200kb", "grain under 200 KB.jpg", 195000},
                        {"fit-1mb", "grain under 1 MB.jpg", 975000}};
    TestPictures::noisyPhoto(path(QStringLiteral("grain.jpg")), 900, 700);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const FileJobResult result = runJob(QString::fromLatin1(row.id), {QStringLiteral("grain.jpg")});
        EXPECT_EQ(result.files, QList<QUrl>{url(QString::fromLatin1(row.made))});
        EXPECT_LE(sizeOf(QString::fromLatin1(row.made)), row.limit);
    }
    // An opaque PNG becomes a JPEG.
    const FileJobResult noise = runJob(QStringLiteral("fit-50kb"), {QStringLiteral("noise.png")});
    EXPECT_EQ(noise.files, QList<QUrl>{url(QStringLiteral("noise under 50 KB.jpg"))});
    EXPECT_LE(sizeOf(QStringLiteral("noise under 50 KB.jpg")), 48000);
}

TEST_F(NotchJob, ResizeNeverEnlargesAndKeepsTheKind)
{
    TestPictures::noisyPhoto(path(QStringLiteral("sea.jpg")), 1600, 1200);
    TestPictures::noisyPhoto(path(QStringLiteral("small.jpg")), 400, 300);
    TestPictures::transparentPng(path(QStringLiteral("logo.png")), 900);
    const FileJobResult sea = runJob(QStringLiteral("resize-1280"), {QStringLiteral("sea.jpg")});
    EXPECT_EQ(sea.files, QList<QUrl>{url(QStringLiteral("sea 1280px.jpg"))});
    EXPECT_EQ(sea.detail, u"No wider or taller than 1280 pixels");
    const VImage big = TestPictures::load(path(QStringLiteral("sea 1280px.jpg")));
    EXPECT_EQ(big.width(), 1280);
    EXPECT_EQ(big.height(), 960);

    runJob(QStringLiteral("resize-640"), {QStringLiteral("small.jpg")});
    EXPECT_EQ(TestPictures::load(path(QStringLiteral("small 640px.jpg"))).width(), 400);

    const FileJobResult both = runJob(QStringLiteral("resize-333"), {QStringLiteral("logo.png"), QStringLiteral("small.jpg")});
    EXPECT_EQ(both.detail, QStringLiteral("2 pictures \u00B7 no wider or taller than 333 pixels"));
    const VImage logo = TestPictures::load(path(QStringLiteral("logo 333px.png")));
    EXPECT_EQ(logo.width(), 333);
    EXPECT_EQ(logo.bands(), 4);
}

TEST_F(NotchJob, StripTakesOutPlaceAndCameraButNotTheColourProfile)
{
    TestPictures::photoWithDetails(path(QStringLiteral("trip.jpg")), 80, 60, 6);
    TestPictures::transparentPng(path(QStringLiteral("logo.png")), 40);
    const QByteArray original = TestPictures::bytes(path(QStringLiteral("trip.jpg")));
    const FileJobResult trip = runJob(QStringLiteral("strip"), {QStringLiteral("trip.jpg")});
    EXPECT_EQ(trip.summary, u"Location removed");
    EXPECT_EQ(trip.detail, u"No place, date or camera left in it");
    EXPECT_EQ(trip.files, QList<QUrl>{url(QStringLiteral("trip clean.jpg"))});
    const VImage out = TestPictures::load(path(QStringLiteral("trip clean.jpg")));
    EXPECT_FALSE(TestPictures::hasFieldStartingWith(out, QStringLiteral("exif-ifd3-")));
    EXPECT_TRUE(TestPictures::text(out, "exif-ifd0-Make").isEmpty());
    EXPECT_EQ(TestPictures::orientation(out), 1);
    EXPECT_EQ(out.width(), 60);
    EXPECT_EQ(out.height(), 80);
    EXPECT_GT(TestPictures::pixel(out, 50, 10)[0], 150);
    EXPECT_LT(TestPictures::pixel(out, 10, 10)[0], 150);
    EXPECT_EQ(TestPictures::blob(out, VIPS_META_ICC_NAME), TestPictures::p3Profile());
    EXPECT_EQ(TestPictures::bytes(path(QStringLiteral("trip.jpg"))), original);

    const FileJobResult both = runJob(QStringLiteral("strip"), {QStringLiteral("trip.jpg"), QStringLiteral("logo.png")});
    EXPECT_EQ(both.summary, u"2 pictures cleaned");
    EXPECT_EQ(both.detail, QStringLiteral("2 pictures \u00B7 no place, date or camera left in it"));
    EXPECT_EQ(both.files, (QList<QUrl>{url(QStringLiteral("trip clean 2.jpg")), url(QStringLiteral("logo clean.png"))}));
}

TEST_F(NotchJob, ShrinkKeepsOnlyWhatGotSmaller)
{
    TestPictures::noisyPhoto(path(QStringLiteral("photo.jpg")), 2800, 700);
    // A picture the job has already shrunk once cannot shrink by a tenth again.
    TestPictures::noisyPhoto(path(QStringLiteral("seed.jpg")), 300, 200);
    runJob(QStringLiteral("shrink"), {QStringLiteral("seed.jpg")});
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("seed-2.jpg")), path(QStringLiteral("tiny.jpg"))));
    QFile::remove(path(QStringLiteral("seed.jpg")));
    const QByteArray original = TestPictures::bytes(path(QStringLiteral("photo.jpg")));
    const FileJobResult one = runJob(QStringLiteral("shrink"), {QStringLiteral("photo.jpg")});
    EXPECT_EQ(one.files, QList<QUrl>{url(QStringLiteral("photo-2.jpg"))});
    EXPECT_EQ(one.detail, u"Looks the same, ready to send");
    EXPECT_TRUE(one.summary.contains(QStringLiteral(" \u2192 ")));
    const VImage out = TestPictures::load(path(QStringLiteral("photo-2.jpg")));
    EXPECT_EQ(out.width(), 2560);
    EXPECT_EQ(out.height(), 640);
    EXPECT_LE(sizeOf(QStringLiteral("photo-2.jpg")), 0.9 * sizeOf(QStringLiteral("photo.jpg")));
    EXPECT_EQ(TestPictures::bytes(path(QStringLiteral("photo.jpg"))), original);

    const QStringList before = listing();
    const FileJobResult small = runJob(QStringLiteral("shrink"), {QStringLiteral("tiny.jpg")});
    EXPECT_EQ(small.summary, u"Already small");
    EXPECT_EQ(small.detail, u"There was nothing to squeeze");
    EXPECT_TRUE(small.files.isEmpty());
    EXPECT_EQ(listing(), before);

    const FileJobResult mixed = runJob(QStringLiteral("shrink"), {QStringLiteral("tiny.jpg"), QStringLiteral("photo.jpg")});
    EXPECT_EQ(mixed.detail, u"1 pictures, ready to send");
    EXPECT_EQ(mixed.files, QList<QUrl>{url(QStringLiteral("photo-3.jpg"))});
}

TEST_F(NotchJob, ShrinkMeasuresALinkedOriginalByWhatTheLinkPointsTo)
{
    TestPictures::noisyPhoto(path(QStringLiteral("photo.jpg")), 2800, 700);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("photo.jpg")), path(QStringLiteral("linked.jpg"))));
    const FileJobResult result = runJob(QStringLiteral("shrink"), {QStringLiteral("linked.jpg")});
    EXPECT_NE(result.summary, u"Already small");
    ASSERT_EQ(result.files.size(), 1);
    EXPECT_TRUE(result.summary.startsWith(ToolKit::FileJobPlace::size(sizeOf(QStringLiteral("photo.jpg")))))
        << result.summary.toStdString();
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("linked.jpg"))).isSymLink());
}

TEST_F(NotchJob, CutoutKeepsTheSubjectOnATransparentBackground)
{
    TestPictures::discOnPlain(path(QStringLiteral("anna.jpg")), 320, 240);
    const FileJobResult result = runJob(QStringLiteral("cutout"), {QStringLiteral("anna.jpg")});
    EXPECT_EQ(result.summary, u"Background removed");
    EXPECT_EQ(result.detail, u"A see-through PNG");
    EXPECT_EQ(result.files, QList<QUrl>{url(QStringLiteral("anna cut out.png"))});
    const VImage out = TestPictures::load(path(QStringLiteral("anna cut out.png")));
    EXPECT_EQ(out.bands(), 4);
    EXPECT_EQ(out.width(), 320);
    EXPECT_EQ(out.height(), 240);
    for (const QPoint corner : {QPoint(0, 0), QPoint(319, 0), QPoint(0, 239), QPoint(319, 239)})
        EXPECT_EQ(TestPictures::pixel(out, corner.x(), corner.y())[3], 0);
    const auto centre = TestPictures::pixel(out, 160, 120);
    EXPECT_EQ(centre[3], 255);
    EXPECT_GT(centre[0], 130);

    TestPictures::discOnPlain(path(QStringLiteral("ben.jpg")), 200, 200);
    const FileJobResult two = runJob(QStringLiteral("cutout"), {QStringLiteral("anna.jpg"), QStringLiteral("ben.jpg")});
    EXPECT_EQ(two.detail, u"2 see-through PNGs");
    EXPECT_EQ(two.files, (QList<QUrl>{url(QStringLiteral("anna cut out 2.png")), url(QStringLiteral("ben cut out.png"))}));
}

TEST_F(NotchJob, CutoutSaysWhyItCouldNotCut)
{
    TestPictures::flat(path(QStringLiteral("wall.jpg")), 200, 150);
    TestPictures::text(path(QStringLiteral("note.jpg")));
    expectFailure(QStringLiteral("cutout"), {QStringLiteral("wall.jpg")},
                  QStringLiteral("I couldn't find anything to keep in that picture."));
    expectFailure(QStringLiteral("cutout"), {QStringLiteral("note.jpg")}, QStringLiteral("That picture won't open."));
}

// Without the vision module (looked for in an empty folder) the cut-out says
// why and writes nothing. Run in a fresh copy of the test program: a module
// found missing stays missing for the life of a process.
TEST_F(NotchJob, CutoutWithoutTheVisionModuleSaysWhyAndLeavesNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestPictures::discOnPlain(path(QStringLiteral("anna.jpg")), 320, 240);
    const QStringList before = listing();
    EXPECT_EXIT(
        {
            QTemporaryDir empty;
            qputenv("KESP_MODULES", QFile::encodeName(empty.path()));
            const QString expected = QStringLiteral("This computer couldn't look at that picture: "
                                                    "Kesp's module kesp-vision.so was not found in %1.")
                                         .arg(empty.path());
            try {
                runJob(QStringLiteral("cutout"), {QStringLiteral("anna.jpg")});
                std::fprintf(stderr, "the cut-out did not fail\n");
                std::_Exit(1);
            } catch (const FileJobError& error) {
                if (error.message() != expected || listing() != before) {
                    std::fprintf(stderr, "the cut-out said \"%s\"\n", qPrintable(error.message()));
                    std::_Exit(1);
                }
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(NotchJob, BadInputsFailWithTheConvertersMessageAndWriteNothing)
{
    TestPictures::text(path(QStringLiteral("note.jpg")));
    TestPictures::empty(path(QStringLiteral("empty.png")));
    TestPictures::truncatedJpeg(path(QStringLiteral("cut.jpg")));
    for (const char* id : {"shrink", "jpg", "png", "fit-50kb", "fit-200kb", "fit-1mb", "resize-640", "strip"}) {
        for (const char* name : {"note.jpg", "empty.png", "cut.jpg"}) {
            SCOPED_TRACE(name);
            const QString job = QString::fromLatin1(id);
            if ((job == u"jpg" && QString::fromLatin1(name).endsWith(u".jpg")) || (job == u"png" && QString::fromLatin1(name).endsWith(u".png")))
                continue;
            expectFailure(job, {QString::fromLatin1(name)}, QStringLiteral("Couldn't read this file as an image."));
        }
    }
}

TEST_F(NotchJob, APictureTooBigToOpenIsCalledTooBigByEveryJob)
{
    QFile bomb(path(QStringLiteral("bomb.png")));
    ASSERT_TRUE(bomb.open(QIODevice::WriteOnly));
    bomb.write(TestSupport::pngClaimingSize(30000, 30000));
    bomb.close();
    // A disc on a plain ground: something every job, the cut-out too, can work on.
    TestPictures::discOnPlain(path(QStringLiteral("good.png")), 160, 120);
    for (const char* id : {"shrink", "jpg", "fit-50kb", "fit-1mb", "resize-640", "strip", "cutout"}) {
        SCOPED_TRACE(id);
        const QString job = QString::fromLatin1(id);
        expectFailure(job, {"bomb.png"}, Platform::ImageLoad::tooLargeMessage());
        expectFailure(job, {"good.png", "bomb.png"}, QStringLiteral("“bomb.png”: ") + Platform::ImageLoad::tooLargeMessage());
    }
}

// A HEIC's pixels are read from a copy of the file in memory; a file larger
// than such a copy may be is too large to open, and every job says so.
TEST_F(NotchJob, AHeifTooLargeToReadIntoMemoryIsCalledTooLargeByEveryJob)
{
    ASSERT_TRUE(TestSupport::writeHeifPastMemoryLimit(path(QStringLiteral("huge.heic"))));
    TestPictures::discOnPlain(path(QStringLiteral("good.png")), 160, 120);
    const QString tooLarge =
        QStringLiteral("That file is too large to open: Kesp opens pictures of this kind up to 1.07 GB.");
    // The file is not read back to compare: its size and times tell it was left alone.
    const QFileInfo before(path(QStringLiteral("huge.heic")));
    const QStringList files = listing();
    for (const char* id : {"shrink", "jpg", "fit-50kb", "fit-1mb", "resize-640", "strip", "cutout"}) {
        SCOPED_TRACE(id);
        const struct {
            QStringList names;
            QString message;
        } runs[] = {{{"huge.heic"}, tooLarge}, {{"good.png", "huge.heic"}, QStringLiteral("“huge.heic”: ") + tooLarge}};
        for (const auto& run : runs) {
            try {
                runJob(QString::fromLatin1(id), run.names);
                ADD_FAILURE() << "the job did not fail";
            } catch (const FileJobError& error) {
                EXPECT_EQ(error.message(), run.message);
            }
            EXPECT_EQ(listing(), files);
            const QFileInfo after(path(QStringLiteral("huge.heic")));
            EXPECT_EQ(after.size(), before.size());
            EXPECT_EQ(after.lastModified(), before.lastModified());
        }
    }
}

TEST_F(NotchJob, AJobThatFailsPartWayRemovesWhatItHadMade)
{
    TestPictures::noisyPhoto(path(QStringLiteral("good.png")), 60, 40);
    TestPictures::noisyPhoto(path(QStringLiteral("big.jpg")), 2800, 700);
    TestPictures::discOnPlain(path(QStringLiteral("disc.jpg")), 160, 120);
    TestPictures::text(path(QStringLiteral("bad.png")));
    TestPictures::text(path(QStringLiteral("bad.jpg")));
    // With several files, the message names the one that failed.
    expectFailure(QStringLiteral("jpg"), {"good.png", "bad.png"},
                  QStringLiteral("“bad.png”: Couldn't read this file as an image."));
    expectFailure(QStringLiteral("strip"), {"good.png", "bad.jpg"},
                  QStringLiteral("“bad.jpg”: Couldn't read this file as an image."));
    expectFailure(QStringLiteral("shrink"), {"big.jpg", "bad.jpg"},
                  QStringLiteral("“bad.jpg”: Couldn't read this file as an image."));
    expectFailure(QStringLiteral("cutout"), {"disc.jpg", "bad.jpg"}, QStringLiteral("“bad.jpg”: That picture won't open."));
}

// Three frames of 48 × 32, each its own colour, saved as an animation.
void animation(const QString& path)
{
    VImage frames = (VImage::black(48, 96, VImage::option()->set("bands", 3)) + std::vector<double>{200, 40, 40})
                        .cast(VIPS_FORMAT_UCHAR)
                        .copy_memory();
    frames.draw_rect({40, 200, 40}, 0, 32, 48, 32, VImage::option()->set("fill", true));
    frames.draw_rect({40, 40, 200}, 0, 64, 48, 32, VImage::option()->set("fill", true));
    frames.set("page-height", 32);
    frames.set("delay", std::vector<int>{100, 100, 100});
    frames.write_to_file(QFile::encodeName(path).constData());
}

TEST_F(NotchJob, AnAnimationIsNeverCutToItsFirstFrame)
{
    const QString refusal = QStringLiteral("That's an animation; this would keep only its first frame.");
    for (const char* name : {"moving.gif", "moving.webp"}) {
        animation(path(QString::fromLatin1(name)));
        ASSERT_EQ(TestPictures::load(path(QString::fromLatin1(name))).get_int("n-pages"), 3) << name;
        for (const char* id : {"shrink", "jpg", "png", "fit-200kb", "resize-640", "strip", "cutout"})
            expectFailure(QString::fromLatin1(id), {QString::fromLatin1(name)}, refusal);
    }
    TestPictures::noisyPhoto(path(QStringLiteral("still.png")), 60, 40);
    expectFailure(QStringLiteral("jpg"), {"still.png", "moving.gif"}, QStringLiteral("“moving.gif”: ") + refusal);
}

TEST_F(NotchJob, UnknownJobsAndEmptyDropsFail)
{
    TestPictures::noisyPhoto(path(QStringLiteral("photo.png")), 40, 30);
    for (const char* id : {"resize-0", "resize--5", "resize-", "resize-12a", "resize- 5", "resize-+5", "fit-2mb", "fit-", "blur", ""})
        expectFailure(QString::fromLatin1(id), {QStringLiteral("photo.png")}, QStringLiteral("Photrel can't do that."));
    for (const char* id : {"shrink", "jpg", "png", "fit-200kb", "resize-640", "cutout", "strip", "blur"})
        expectFailure(QString::fromLatin1(id), {}, QStringLiteral("There's nothing to work on."));
}

TEST_F(NotchJob, AFolderThatCannotBeWrittenSendsTheResultToDownloads)
{
    QDir(dir.path()).mkdir(QStringLiteral("locked"));
    TestPictures::noisyPhoto(path(QStringLiteral("locked/photo.png")), 40, 30);
    QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
    const FileJobResult result = runJob(QStringLiteral("jpg"), {QStringLiteral("locked/photo.png")});
    QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(result.files.size(), 1);
    EXPECT_EQ(QFileInfo(result.files.first().toLocalFile()).absolutePath(), Platform::Paths::downloads());
    EXPECT_EQ(QDir(path(QStringLiteral("locked"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("photo.png")});
    QFile::remove(result.files.first().toLocalFile());
}

TEST_F(NotchJob, TransparencyAndKindRules)
{
    TestPictures::transparentPng(path(QStringLiteral("disc.png")), 64);
    TestPictures::opaqueWithAlpha(path(QStringLiteral("opaque.png")), 64);
    TestPictures::noisyPhoto(path(QStringLiteral("photo.jpg")), 40, 30);
    TestPictures::transparentPng(path(QStringLiteral("shape.webp")), 40);
    EXPECT_TRUE(isTransparent(url(QStringLiteral("disc.png"))));
    EXPECT_FALSE(isTransparent(url(QStringLiteral("opaque.png"))));
    EXPECT_FALSE(isTransparent(url(QStringLiteral("photo.jpg"))));
    EXPECT_FALSE(isTransparent(url(QStringLiteral("missing.png"))));

    EXPECT_EQ(formatKeeping(url(QStringLiteral("opaque.png"))), OutputFormat::png);
    EXPECT_EQ(formatKeeping(url(QStringLiteral("photo.jpg"))), OutputFormat::jpeg);
    EXPECT_EQ(formatKeeping(url(QStringLiteral("shape.webp"))), OutputFormat::png);
    EXPECT_EQ(formatKeeping(url(QStringLiteral("x.heif")), OutputFormats::all()), OutputFormat::heic);
    EXPECT_EQ(formatKeeping(url(QStringLiteral("x.HEIC")), {OutputFormat::jpeg, OutputFormat::png}), OutputFormat::jpeg);

    EXPECT_EQ(kindLabel(url(QStringLiteral("a.jpeg"))), u"JPG");
    EXPECT_EQ(kindLabel(url(QStringLiteral("a.heic"))), u"HEIC");
    EXPECT_EQ(kindLabel(url(QStringLiteral("a"))), u"Picture");
}
