/*
 * Writes the sample files of each scene into temporary folders and reads them back to check names,
 * contents and sizes. Making a scene clears out what the folder held before, so the refusal of
 * unknown names has to come before any work on the disk. The drawing functions are tested on their
 * own for being repeatable, since the same films should come out of every run. The movie test
 * needs ffprobe on the machine, and the last test lowers a limit of the whole process for a
 * moment.
 */
#include "CatchApp/Film/Samples/FilmSamples.h"

#include "Platform/Pdf/PdfReader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using CatchApp::FilmSamples;

namespace {

// Gives empty bytes when the file can't be opened, so two missing files would compare as equal.
// Callers that compare files should check for content first.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Marks extra items with a plus sign so that one list comparison covers names, order and the extra
// flag.
QStringList namesOf(const QList<FilmSamples::Item>& items)
{
    QStringList names;
    for (const auto& item : items) {
        QString path = item.url.toLocalFile();
        // A folder's path ends in a slash, and QFileInfo would give an empty file name for it.
        if (path.endsWith(u'/'))
            path.chop(1);
        names << QFileInfo(path).fileName() + (item.extra ? "+" : "");
    }
    return names;
}

// Compares channel by channel, because the pictures carry grain and hardly match a colour exactly.
bool near(QRgb pixel, int r, int g, int b, int within)
{
    return std::abs(qRed(pixel) - r) <= within && std::abs(qGreen(pixel) - g) <= within &&
           std::abs(qBlue(pixel) - b) <= within;
}

} // namespace

// The kept file stands for a user's own data: a successful make would clear it away. The names
// cover wrong case, an empty name and path tricks such as "upload/..", which must not be tidied
// into a known scene.
TEST(FilmSamples, UnknownScenesAreRefusedBeforeTheFolderIsTouched)
{
    QTemporaryDir folder;
    const QString kept = folder.filePath("kept.txt");
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    for (const char* scene : {"Upload", "../../sentinel", "", "upload/..", "PDF"}) {
        SCOPED_TRACE(scene);
        QString error;
        EXPECT_FALSE(FilmSamples::make(QString::fromUtf8(scene), folder.path(), &error));
        EXPECT_TRUE(error.startsWith("unknown scene")) << error.toStdString();
        EXPECT_TRUE(QFile::exists(kept));
    }
    EXPECT_FALSE(FilmSamples::knows("Upload"));
    EXPECT_TRUE(FilmSamples::knows("folder"));
}

TEST(FilmSamples, TheSameSeedGivesTheSamePictureAndTheSkyFollowsTheSeed)
{
    EXPECT_EQ(FilmSamples::trip(7, 120, 80), FilmSamples::trip(7, 120, 80));
    // Seeds 7 and 10 both leave 1 when divided by 3, as seed 4 does, so the pictures have to
    // differ in more than the choice of sky.
    EXPECT_NE(FilmSamples::trip(7, 120, 80), FilmSamples::trip(10, 120, 80));
    // The top row is the sky's first colour, give or take the grain.
    struct Case {
        quint64 seed;
        int r, g, b;
    };
    // The cases fit a choice by remainder: 3, 9 and 12 are multiples of 3 and share one sky, while
    // 4 leaves 1 and 5 leaves 2.
    const Case cases[] = {{3, 115, 189, 237}, {9, 115, 189, 237}, {12, 115, 189, 237}, {4, 250, 158, 92},
                          {5, 77, 158, 153}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const QImage picture = FilmSamples::trip(c.seed, 300, 200);
        int close = 0;
        for (int x = 0; x < 300; ++x)
            close += near(picture.pixel(x, 0), c.r, c.g, c.b, 18) ? 1 : 0;
        // Up to 9 of the 300 columns may stray further than the tolerance, which leaves room for
        // strong grain.
        EXPECT_GT(close, 290);
    }
    // The sand along the bottom.
    EXPECT_TRUE(near(FilmSamples::trip(3, 300, 200).pixel(150, 199), 242, 219, 158, 18));
}

TEST(FilmSamples, UploadSamplesAreTheSameOnEveryRun)
{
    QTemporaryDir first;
    QTemporaryDir second;
    QString error;
    // The nested folder does not exist yet, so this also shows that make creates the path.
    const auto one = FilmSamples::make("upload", first.filePath("KespFilm/upload"), &error);
    ASSERT_TRUE(one) << error.toStdString();
    const auto two = FilmSamples::make("upload", second.filePath("KespFilm/upload"), &error);
    ASSERT_TRUE(two) << error.toStdString();
    EXPECT_EQ(namesOf(*one), (QStringList{"IMG_2041.HEIC", "Packing list.txt+", "Screenshot 2026-11-10 at 09.12.png+",
                                          "Boarding pass.pdf+"}));
    for (const char* name : {"IMG_2041.HEIC", "Screenshot 2026-11-10 at 09.12.png", "Packing list.txt"}) {
        SCOPED_TRACE(name);
        const QByteArray a = fileBytes(first.filePath("KespFilm/upload/") + name);
        // Without this check a file missing from both runs would pass the comparison below.
        EXPECT_FALSE(a.isEmpty());
        EXPECT_EQ(a, fileBytes(second.filePath("KespFilm/upload/") + name));
    }
    EXPECT_EQ(QImage(first.filePath("KespFilm/upload/Screenshot 2026-11-10 at 09.12.png")).size(), QSize(1400, 900));
    EXPECT_EQ(fileBytes(first.filePath("KespFilm/upload/Packing list.txt")), "Passport\nCharger\n");

    // A second run into the same folder leaves only its own files.
    QFile stray(first.filePath("KespFilm/upload/stray.txt"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    // The folder is emptied on each run, so make must only be pointed at a folder that belongs to
    // the samples.
    ASSERT_TRUE(FilmSamples::make("upload", first.filePath("KespFilm/upload"), &error));
    EXPECT_FALSE(QFile::exists(first.filePath("KespFilm/upload/stray.txt")));
}

TEST(FilmSamples, PdfSamplesAreDocumentsWithTheirPages)
{
    QTemporaryDir folder;
    QString error;
    const auto items = FilmSamples::make("pdf", folder.path(), &error);
    ASSERT_TRUE(items) << error.toStdString();
    EXPECT_EQ(namesOf(*items), (QStringList{"Invoice 0142.pdf", "Receipt 0142.pdf", "Notes.txt+", "Logo.png+"}));
    const Platform::PdfReader invoice = Platform::PdfReader::open(fileBytes(folder.filePath("Invoice 0142.pdf")));
    // Stops here if the file is missing or unreadable, as the page checks below need an open
    // document.
    ASSERT_TRUE(invoice.isOpen());
    EXPECT_EQ(invoice.pageCount(), 2);
    // A4 in PDF points, 72 to the inch.
    EXPECT_EQ(invoice.displayedSize(0), QSizeF(595, 842));
    EXPECT_TRUE(invoice.text(0).contains("Rezuvidid Studio"));
    EXPECT_TRUE(invoice.text(0).contains("Total due: $2,480.00"));
    EXPECT_TRUE(invoice.text(1).contains(QStringLiteral("INVOICE 0142 · page 2"))) << invoice.text(1).toStdString();
    const Platform::PdfReader receipt = Platform::PdfReader::open(fileBytes(folder.filePath("Receipt 0142.pdf")));
    EXPECT_EQ(receipt.pageCount(), 1);
    EXPECT_EQ(QImage(folder.filePath("Logo.png")).size(), QSize(800, 800));
}

TEST(FilmSamples, FolderSamplesHoldFourteenPhotos)
{
    QTemporaryDir folder;
    QString error;
    const auto items = FilmSamples::make("folder", folder.path(), &error);
    ASSERT_TRUE(items) << error.toStdString();
    EXPECT_EQ(namesOf(*items), (QStringList{"Goa trip", "Itinerary.txt+", "Tickets.png+"}));
    // The trailing slash marks the item as a folder for code that only sees its URL.
    EXPECT_TRUE(items->first().url.toString().endsWith("/Goa trip/"));
    const QStringList photos = QDir(folder.filePath("Goa trip")).entryList(QDir::Files, QDir::Name);
    // An assertion, so that first() and last() are not called on an empty list. Fourteen names
    // from 3100 to 3113 leave no gap in the numbering.
    ASSERT_EQ(photos.size(), 14);
    EXPECT_EQ(photos.first(), "IMG_3100.JPG");
    EXPECT_EQ(photos.last(), "IMG_3113.JPG");
    // The bytes that open a JPEG, which shows that the content fits the suffix.
    EXPECT_EQ(fileBytes(folder.filePath("Goa trip/IMG_3105.JPG")).left(3), QByteArray("\xff\xd8\xff"));
    EXPECT_EQ(QImage(folder.filePath("Tickets.png")).size(), QSize(900, 1200));
}

TEST(FilmSamples, TheScreenRecordingIsAnEightSecondH264Movie)
{
    // The highlighted sidebar row moves down every 40 frames.
    const auto lit = [](int frame) {
        const QImage picture = FilmSamples::recordingFrame(frame);
        for (int row = 0; row < 9; ++row) {
            // The rows are measured from the bottom of a picture 1080 high, while pixels count
            // from the top. Row 0 is sampled at 1080 - 940 - 17 = 123 and each further row 52
            // lower.
            const QRgb pixel = picture.pixel(150, 1080 - (940 - 52 * row) - 17);
            if (qBlue(pixel) > 200 && qRed(pixel) < 90)
                return row;
        }
        return -1;
    };
    EXPECT_EQ(lit(0), 0);
    EXPECT_EQ(lit(40), 1);
    // The last of the 240 frames: 239 / 40 is 5 in whole numbers.
    EXPECT_EQ(lit(239), 5);

    const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
    ASSERT_FALSE(ffprobe.isEmpty()) << "ffmpeg is not installed (scripts/install-deps)";
    QTemporaryDir folder;
    QString error;
    const auto items = FilmSamples::make("video", folder.path(), &error);
    ASSERT_TRUE(items) << error.toStdString();
    EXPECT_EQ(namesOf(*items), (QStringList{"Screen Recording 2026-11-12 at 10.41.mov", "Bug report.txt+",
                                            "Screenshot 2026-11-12 at 10.40.png+"}));
    QProcess probe;
    // Counting frames makes ffprobe decode the whole movie, so the number is what can really be
    // read and not what the header claims. The stream's values come on the first line and the
    // duration on the second.
    probe.start(ffprobe, {"-v", "error", "-select_streams", "v", "-count_frames", "-show_entries",
                          "stream=codec_name,width,height,nb_read_frames:format=duration", "-of", "csv=p=0",
                          folder.filePath("Screen Recording 2026-11-12 at 10.41.mov")});
    ASSERT_TRUE(probe.waitForFinished(-1));
    const QStringList lines = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    // 240 frames over 8 seconds is 30 frames a second.
    EXPECT_EQ(lines.at(0).trimmed(), "h264,1920,1080,240");
    EXPECT_NEAR(lines.at(1).toDouble(), 8.0, 0.05);
    // Key frames at most 30 apart: at least one a second.
    QProcess keys;
    // Skips all but the key frames, so each line of output is the time of one key frame. 240
    // frames with gaps of at most 30 need at least 8 of them.
    keys.start(ffprobe, {"-v", "error", "-select_streams", "v", "-skip_frame", "nokey", "-show_entries",
                         "frame=pts_time", "-of", "csv=p=0",
                         folder.filePath("Screen Recording 2026-11-12 at 10.41.mov")});
    ASSERT_TRUE(keys.waitForFinished(-1));
    EXPECT_GE(QString::fromLatin1(keys.readAllStandardOutput()).trimmed().split('\n').size(), 8);
}

TEST(FilmSamples, AFileThatCannotBeWrittenFailsTheScene)
{
    QTemporaryDir folder;
    // While files may not grow past 64 KB the notes are written and the photo is not.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error, so it must be set before the limit is lowered.
    const auto sizeSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without special rights.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const auto items = FilmSamples::make("upload", folder.filePath("upload"), &error);
    // Restored before any check, as the limit holds for the whole process and would also hit later
    // tests and any log written to a file.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, sizeSignal);
    EXPECT_FALSE(items);
    EXPECT_EQ(error, "couldn't write IMG_2041.HEIC");
}
