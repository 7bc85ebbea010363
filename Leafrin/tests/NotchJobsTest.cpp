/*
 * Tests the jobs offered for dropped files, from the list itself to what each job writes, says and
 * leaves behind. The fixture gives every test a folder and the in-memory clipboard; a test saves
 * its documents there, runs a job, then compares the message, the result files and the folder's
 * whole listing. The shrinking and fitting jobs get the closest look: their output is held against
 * documents made by the compressor directly, one for each preset. Two tests use a watch that calls
 * back in the middle of a job, to change the source file at a known moment. The helpers build
 * documents whose sizes under the presets are arranged to mislead a shortcut.
 */
#include "FitPictures.h"
#include "PdfTestSupport.h"

#include "Leafrin/Compress/Compressor.h"
#include "Leafrin/Document/PdfPicture.h"
#include "Leafrin/Document/PicturePage.h"
#include "Leafrin/Jobs/FitJob.h"
#include "Leafrin/Jobs/FitTarget.h"
#include "Leafrin/Jobs/ShrinkJob.h"
#include "Leafrin/Jobs/WordsJob.h"
#include "Leafrin/LeafrinTool.h"
#include "Leafrin/Pictures/VipsBridge.h"
#include "Platform/Clipboard/Clipboard.h"
#include "TestSupport/CraftedPng.h"
#include "TestSupport/LargeHeif.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QImageReader>
#include <QLocale>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Leafrin;
using ToolKit::FileJob;
using ToolKit::FileJobError;
using ToolKit::FileJobResult;

namespace {

QUrl url(const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); }

// Reduces the jobs to their ids and keeps their order, so a comparison checks both which jobs are
// offered and how they are sorted.
QStringList ids(const QList<FileJob>& jobs)
{
    QStringList result;
    for (const auto& job : jobs)
        result.append(job.id);
    return result;
}

// A page whose content carries a stream of random bytes: nothing makes it smaller.
QByteArray incompressiblePdf(int bytes)
{
    // The noise hangs on the page under a key of its own and isn't part of the page's contents, so
    // the page still draws as a plain small rectangle. The fixed seed makes the document the same
    // in every run, and with it the sizes that the tests compare with a limit.
    Platform::PdfDocument document;
    QPDF& pdf = document.qpdf();
    QByteArray noise(bytes, Qt::Uninitialized);
    QRandomGenerator random(99);
    for (char& c : noise)
        c = static_cast<char>(random.bounded(256));
    auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>");
    auto data = QPDFObjectHandle::newStream(&pdf, noise.toStdString());
    page.replaceKey("/Contents", QPDFObjectHandle::newArray({QPDFObjectHandle::newStream(&pdf, "0 g 10 10 50 50 re f\n")}));
    page.replaceKey("/KespNoise", data);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    return document.bytes();
}

// A picture as a JPEG of the given quality: a smooth ramp and, over it, a
// grain of the given strength, the same in every run (seeds far apart, one
// for each band of each picture). The grain is a tile of 256 pixels laid
// side by side, which JPEG, coding each block on its own, pays for in full.
QByteArray rampWithGrain(QSize size, double grain, int picture, int quality)
{
    using vips::VImage;
    const int width = size.width();
    const int height = size.height();
    // Each pixel holds its own x and y, from which the three bands are made: the first rises from
    // 40 to 190 across, the second from 60 to 180 downwards, the third falls from 170 to 80
    // across. Smooth colour like this costs a JPEG little, so the grain decides the size.
    const VImage xy = VImage::xyz(width, height);
    const VImage ramp = (xy.extract_band(0) * (150.0 / width) + 40)
                            .bandjoin(xy.extract_band(1) * (120.0 / height) + 60)
                            .bandjoin(170 - xy.extract_band(0) * (90.0 / width));
    constexpr int tile = 256;
    // The tile count is rounded up and the surplus cropped. A width of 900 needs (900 + 255) / 256
    // = 4 tiles, 1024 pixels cut back to 900; a width of 1280 needs exactly 5. The seed multiplier
    // is applied to 3 × picture + field + 1, so no two bands of any pictures share a seed: picture
    // 0 uses 1 to 3, picture 1 uses 4 to 6.
    const auto band = [&](int field) {
        return VImage::gaussnoise(tile, tile, VImage::option()
                                                  ->set("sigma", grain)
                                                  ->set("mean", 0.0)
                                                  ->set("seed", 104729 * (3 * picture + field + 1)))
            .replicate((width + tile - 1) / tile, (height + tile - 1) / tile)
            .crop(0, 0, width, height);
    };
    // The sum is in floating point and strong grain can push it past either end of the range; the
    // cast to bytes clips it there. The interpretation is set afterwards so that the three bands
    // are saved as colour.
    const VImage grainy = (ramp + band(0).bandjoin(band(1)).bandjoin(band(2))).cast(VIPS_FORMAT_UCHAR);
    return VipsBridge::jpeg(grainy.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB)), quality)
        .value_or(QByteArray());
}

// Twelve pages, a picture each, stored as JPEGs. A fit's sample takes four
// pictures spread evenly over the twelve in page order: the 1st, 4th, 7th
// and 10th. Those are small and grainy: their JPEGs stay large at every
// preset. The other eight are larger, smooth, and stored at the highest
// quality with a faint grain that only that quality keeps: large as stored,
// small at every preset. Scaled from the sample by the stored sizes, every
// preset's document looks several times what it is (12.5 MB in all; print
// 1.1 MB, ebook 0.70 MB, screen 0.44 MB).
QByteArray grainySampleSmoothRest()
{
    Platform::PdfDocument document;
    QPDF& pdf = document.qpdf();
    for (int index = 0; index < 12; ++index) {
        // True for the indexes 0, 3, 6 and 9, which are the 1st, 4th, 7th and 10th pages. This has
        // to stay in step with the way a fit picks its sample, or the document no longer misleads
        // it and the test that uses it proves nothing.
        const bool sampled = index % 3 == 0;
        const QSize size = sampled ? QSize(900, 670) : QSize(1280, 1000);
        // An encoder failure gives an empty array, and then the whole document is returned empty.
        // The test's check on the original size stops it there, before any preset is tried.
        const QByteArray jpeg = rampWithGrain(size, sampled ? 40.0 : 2.3, index, sampled ? 85 : 100);
        if (jpeg.isEmpty())
            return {};
        // The samples are the finished JPEG, not raw pixels, and the flag says so. The sizes must
        // be those of the encoded picture, since they are written down apart from the data.
        PdfPicture picture;
        picture.width = size.width();
        picture.height = size.height();
        picture.samples = jpeg;
        picture.jpeg = true;
        auto xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Photo", picture.makeXObject(pdf));
        addA4Page(pdf, xobjects, "q 595 0 0 460 0 382 cm /Photo Do Q\n");
    }
    return document.bytes();
}

// Photo pages that carry a drawing program's private editing data beside
// them (/PieceInfo, as Illustrator and Photoshop save it), incompressible,
// `editing` bytes a page. The photos are stored at a middling quality: the
// gentlest preset's pictures come out no smaller, so its document is redrawn
// from the pages alone and leaves that data behind; a harsher preset's
// smaller pictures make the document smaller as it is, data and all.
QByteArray photosWithEditingData(int pages, int editing)
{
    auto document = Platform::PdfDocument::open(SampleDocuments::photoPdf(pages, QSize(1000, 750), 70));
    QPDF& pdf = document.qpdf();
    // One generator runs on through all the pages, so each page gets different bytes. Equal
    // streams could be stored once and shared, and the data would then weigh less than pages ×
    // editing.
    QRandomGenerator random(5);
    for (auto& page : document.pages()) {
        QByteArray data(editing, Qt::Uninitialized);
        for (char& c : data)
            c = static_cast<char>(random.bounded(256));
        // The chain built here is the page's /PieceInfo, then the program's entry, then its
        // /Private stream. Nothing in the page's contents refers to it, which is why a document
        // redrawn from what the pages show loses it.
        auto privateData = QPDFObjectHandle::newStream(&pdf, data.toStdString());
        auto application = QPDFObjectHandle::parse("<< /LastModified (D:20240101120000Z) >>");
        application.replaceKey("/Private", privateData);
        auto pieceInfo = QPDFObjectHandle::newDictionary();
        pieceInfo.replaceKey("/Illustrator", application);
        page.getObjectHandle().replaceKey("/PieceInfo", pieceInfo);
    }
    return document.bytes();
}

} // namespace

// ---- the job list ----------------------------------------------------------

TEST(JobListTest, OffersTheRightJobsInOrder)
{
    // The paths need not exist: the kind is judged from the URL. An upper-case extension counts as
    // a PDF, and a trailing slash marks a folder even when its name ends in .pdf. A mixed drop
    // gets no jobs at all, and copying words is offered for a single PDF only.
    const struct {
        const char* name;
        QList<QUrl> files;
        QStringList expected;
    } cases[] = {
        {"one pdf", {url("/in/a.pdf")}, {"shrink", "fit-1mb", "fit-2mb", "fit-5mb", "pictures", "words", "open"}},
        {"two pdfs", {url("/in/a.pdf"), url("/in/b.PDF")},
         {"merge", "shrink", "fit-1mb", "fit-2mb", "fit-5mb", "pictures", "open"}},
        {"one picture", {url("/in/a.jpg")}, {"images"}},
        {"two pictures", {url("/in/a.png"), url("/in/b.heic")}, {"images"}},
        {"pdf and picture", {url("/in/a.pdf"), url("/in/b.png")}, {}},
        {"other kinds", {url("/in/a.txt")}, {}},
        {"a folder", {QUrl::fromLocalFile("/in/folder.pdf/")}, {}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(LeafrinTool::fileJobs(c.files)), c.expected);
    }
}

TEST(JobListTest, TitlesSymbolsAndTheFitFamily)
{
    const auto one = LeafrinTool::fileJobs({url("/in/a.pdf")});
    // Whole jobs are compared, so a change to any field shows up here. The three limits share one
    // family title and differ in their short label; the last flag is set for the 2 MB row alone,
    // and the flag after the symbol for "open" alone.
    const QList<FileJob> expected = {
        FileJob("shrink", "Shrink it", "arrow.down.right.and.arrow.up.left", false, std::nullopt, std::nullopt, false),
        FileJob("fit-1mb", "Under 1 MB", "gauge.with.dots.needle.33percent", false, QStringLiteral("Make it under"),
                QStringLiteral("1 MB"), false),
        FileJob("fit-2mb", "Under 2 MB", "gauge.with.dots.needle.33percent", false, QStringLiteral("Make it under"),
                QStringLiteral("2 MB"), true),
        FileJob("fit-5mb", "Under 5 MB", "gauge.with.dots.needle.33percent", false, QStringLiteral("Make it under"),
                QStringLiteral("5 MB"), false),
        FileJob("pictures", "Pages to pictures", "photo.stack", false, std::nullopt, std::nullopt, false),
        FileJob("words", "Copy the words", "doc.on.clipboard", false, std::nullopt, std::nullopt, false),
        FileJob("open", "Sign or split", "signature", true, std::nullopt, std::nullopt, false),
    };
    EXPECT_EQ(one, expected);

    const auto two = LeafrinTool::fileJobs({url("/in/a.pdf"), url("/in/b.pdf")});
    // With two files the join moves to the front and the shrinking job changes its wording from
    // "it" to "them". The picture job below does the same between one picture and two, under an
    // unchanged id.
    EXPECT_EQ(two[0], FileJob("merge", "Join them", "doc.on.doc", false, std::nullopt, std::nullopt, false));
    EXPECT_EQ(two[1].title, QStringLiteral("Shrink them"));
    EXPECT_EQ(LeafrinTool::fileJobs({url("/in/a.png")}).first(),
              FileJob("images", "Make it a PDF", "doc.richtext", false, std::nullopt, std::nullopt, false));
    EXPECT_EQ(LeafrinTool::fileJobs({url("/in/a.png"), url("/in/b.jpg")}).first().title, QStringLiteral("Make one PDF"));
}

TEST(JobListTest, FitTargetsAreDecimalMegabytesGentlestPresetFirst)
{
    const QList<FitTarget> expected = {{"fit-1mb", "1 MB", 1000000}, {"fit-2mb", "2 MB", 2000000},
                                       {"fit-5mb", "5 MB", 5000000}};
    EXPECT_EQ(FitTarget::all(), expected);
    // The order matters beyond display: the fitting tests walk it from the front and take the
    // first preset whose document is small enough, so print is preferred to ebook, and ebook to
    // screen.
    EXPECT_EQ(FitTarget::presetOrder(),
              (QList<CompressPreset>{CompressPreset::print, CompressPreset::ebook, CompressPreset::screen}));
}

// ---- running jobs ----------------------------------------------------------

class NotchJobs : public PdfTest {
protected:
    // The notch's jobs write the program's clipboard: in tests, its in-memory stand-in.
    void SetUp() override
    {
        // A failed assertion here stops the test before its body runs, so the jobs never write to
        // the clipboard of a real desktop session. The text is then emptied, because the clipboard
        // lives as long as the process and would otherwise carry words from one test to the next.
        ASSERT_EQ(qEnvironmentVariable("KESP_CLIPBOARD"), QStringLiteral("memory"));
        ASSERT_TRUE(board.setText(QString()));
    }

    // Runs the job and expects it to fail with exactly this message.
    void expectFailure(const QString& id, const QList<QUrl>& files, const QString& message)
    {
        // Catches the job's own error type and no other. An exception of another kind passes
        // through to the test framework and fails the test, so a job has to turn what goes wrong
        // into a message for the user.
        try {
            LeafrinTool::runFileJob(id, files);
            ADD_FAILURE() << id.toStdString() << " did not fail";
        } catch (const FileJobError& error) {
            EXPECT_EQ(error.message(), message);
        }
    }

    QUrl locked(const QString& name)
    {
        return save(name, SampleDocuments::locked(textPdf({{"secret"}}), QStringLiteral("pw"), QStringLiteral("owner")));
    }
    // Begins with a proper header and breaks off inside the first object, so it looks like a PDF
    // by name and by its first bytes and fails when it is parsed.
    QUrl damaged(const QString& name) { return save(name, QByteArrayLiteral("%PDF-1.4\n1 0 obj << /Pages")); }
    // Large pictures at a high quality, so that every preset has much to take away. With the
    // default three pages the file is over 1,000,000 bytes, as the fitting test asserts before it
    // relies on it.
    QUrl photos(const QString& name, int pages = 3)
    {
        return save(name, SampleDocuments::photoPdf(pages, QSize(1600, 1200), 95));
    }

    // A reference to the one clipboard of the process, not a copy, so a test reads what the job
    // has just written.
    Platform::Clipboard& board = Platform::Clipboard::system();
};

TEST_F(NotchJobs, EveryJobWithoutFilesHasNothingToWorkOn)
{
    // The empty drop is refused before the id is looked at: even an unknown id gets this message,
    // and so does "open". With a file present the same two ids are refused with other words, as
    // the next test shows.
    for (const char* id : {"merge", "shrink", "images", "pictures", "words", "fit-1mb", "open", "nonsense"}) {
        SCOPED_TRACE(id);
        expectFailure(QString::fromUtf8(id), {}, QStringLiteral("There's nothing to work on."));
    }
}

TEST_F(NotchJobs, UnknownJobsAndOpenAreRefused)
{
    const QUrl pdf = save(QStringLiteral("a.pdf"), numberedPdf(1));
    // An id that merely looks like one of the family is refused: 3 MB is not among the limits, and
    // "fit-" names none. "open" is a listed job but not one that runs here.
    for (const char* id : {"open", "fit-3mb", "fit-", "resize-1280", ""}) {
        SCOPED_TRACE(id);
        expectFailure(QString::fromUtf8(id), {pdf}, QStringLiteral("Leafrin can't do that."));
    }
    EXPECT_EQ(entries(), QStringList{"a.pdf"});
}

TEST_F(NotchJobs, JoinKeepsEveryPageAndItsTextInDropOrder)
{
    const QUrl first = save(QStringLiteral("Report.pdf"), textPdf({{"Alpha"}, {"Bravo"}}));
    const QUrl second = save(QStringLiteral("Appendix.pdf"), textPdf({{"Charlie"}}));
    const QByteArray firstBytes = read(first);
    // Dropped in the reverse of the order in which they were saved, so drop order can't be
    // confused with order of names or of creation. The output is named after the first file
    // dropped, Appendix, and its text starts with that file's page: 1 + 2 = 3 pages.
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("merge"), {second, first});
    EXPECT_EQ(result.summary, QStringLiteral("2 PDFs \u2192 1 PDF"));
    EXPECT_EQ(result.detail, QStringLiteral("3 pages, in the order you dropped them"));
    ASSERT_EQ(result.files.size(), 1);
    EXPECT_EQ(result.files.first().fileName(), QStringLiteral("Appendix joined.pdf"));
    EXPECT_TRUE(result.moved.isEmpty());
    EXPECT_EQ(pageCount(read(result.files.first())), 3);
    EXPECT_EQ(allText(read(result.files.first())), QStringLiteral("Charlie\nAlpha\nBravo"));
    EXPECT_EQ(read(first), firstBytes);

    // The first output is still in the folder, so the name is taken and a number is added. An
    // existing file is never overwritten by a second run.
    const auto again = LeafrinTool::runFileJob(QStringLiteral("merge"), {second, first});
    EXPECT_EQ(again.files.first().fileName(), QStringLiteral("Appendix joined 2.pdf"));
}

TEST_F(NotchJobs, JoinRefusesLockedOrDamagedFilesAndWritesNothing)
{
    const QUrl good = save(QStringLiteral("good.pdf"), numberedPdf(1));
    const QUrl bad = damaged(QStringLiteral("bad.pdf"));
    const QUrl secret = locked(QStringLiteral("secret.pdf"));
    const QUrl gone = QUrl::fromLocalFile(dir().filePath(QStringLiteral("gone.pdf")));
    const QStringList before = entries();
    // The good file comes first each time, so the job has already accepted one document when it
    // meets the one it can't open. A file that has vanished gets the same message as a locked or
    // damaged one.
    for (const QUrl& other : {bad, secret, gone}) {
        SCOPED_TRACE(other.fileName().toStdString());
        expectFailure(QStringLiteral("merge"), {good, other}, QStringLiteral("One of those PDFs is locked or won't open."));
        EXPECT_EQ(entries(), before);
    }
}

TEST_F(NotchJobs, ShrinkWritesASmallerCopyWithTheSamePages)
{
    const QUrl file = photos(QStringLiteral("Holiday.pdf"));
    const qint64 before = QFileInfo(file.toLocalFile()).size();
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("shrink"), {file});
    ASSERT_EQ(result.files.size(), 1);
    EXPECT_EQ(result.files.first().fileName(), QStringLiteral("Holiday smaller.pdf"));
    const QByteArray smaller = read(result.files.first());
    // A loose bound on purpose: it asks for less than a third of the original without tying the
    // test to the encoder's exact output. The summary is then checked against the size actually
    // written.
    EXPECT_LT(smaller.size(), before / 3);
    EXPECT_EQ(pageCount(smaller), 3);
    EXPECT_EQ(result.summary, ToolKit::FileJobPlace::size(before) + QStringLiteral(" \u2192 ")
                                  + ToolKit::FileJobPlace::size(smaller.size()));
    EXPECT_EQ(result.detail, QStringLiteral("Still sharp enough to read"));
    EXPECT_EQ(QFileInfo(file.toLocalFile()).size(), before);
}

TEST_F(NotchJobs, ShrinkOfWhatCannotGetSmallerWritesNothing)
{
    // No preset can take anything from random bytes, and this document has no pictures. The job
    // then counts as done, not failed: it returns a result without files instead of throwing.
    const QUrl file = save(QStringLiteral("lean.pdf"), incompressiblePdf(20000));
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("shrink"), {file});
    EXPECT_EQ(result.summary, QStringLiteral("Already small"));
    EXPECT_EQ(result.detail, QStringLiteral("There was nothing to squeeze"));
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_EQ(entries(), QStringList{"lean.pdf"});
}

TEST_F(NotchJobs, ShrinkThatFailsPartWayLeavesNothingBehind)
{
    // The order is the point: the first document shrinks and has a result by the time the second
    // refuses to open. That result must be taken away again, and the unchanged listing shows that
    // it was.
    const QUrl first = photos(QStringLiteral("first.pdf"), 1);
    const QUrl secret = locked(QStringLiteral("secret.pdf"));
    const QStringList before = entries();
    expectFailure(QStringLiteral("shrink"), {first, secret}, QStringLiteral("secret.pdf is locked or won't open."));
    EXPECT_EQ(entries(), before);
}

TEST_F(NotchJobs, FitLeavesFilesAlreadyUnderTheLimitAlone)
{
    const QUrl a = save(QStringLiteral("a.pdf"), numberedPdf(2));
    // When nothing in the drop is over the limit, no copy is made and the result holds no files. A
    // small file dropped beside a large one is treated differently, as the next test shows.
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("fit-1mb"), {a});
    EXPECT_EQ(result.summary, QStringLiteral("Already under 1 MB"));
    EXPECT_EQ(result.detail, QStringLiteral("Fine to send as it is"));
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_EQ(entries(), QStringList{"a.pdf"});
}

TEST_F(NotchJobs, FitMeetsTheLimitAndCopiesSmallFilesOfTheBatch)
{
    const QUrl big = photos(QStringLiteral("Big.pdf"));
    const QUrl small = save(QStringLiteral("Small.pdf"), numberedPdf(1));
    ASSERT_GT(QFileInfo(big.toLocalFile()).size(), 1000000);
    // One file is over the limit, so the whole batch is written out under new names: the large one
    // compressed, the small one copied byte for byte. The results keep the order of the drop,
    // which the two names below rely on.
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("fit-1mb"), {big, small});
    ASSERT_EQ(result.files.size(), 2);
    EXPECT_EQ(result.files[0].fileName(), QStringLiteral("Big under 1 MB.pdf"));
    EXPECT_EQ(result.files[1].fileName(), QStringLiteral("Small under 1 MB.pdf"));
    const QByteArray fitted = read(result.files[0]);
    EXPECT_LE(fitted.size(), 1000000);
    EXPECT_EQ(pageCount(fitted), 3);
    EXPECT_EQ(read(result.files[1]), read(small));
    EXPECT_EQ(result.detail, QStringLiteral("Under 1 MB, ready to upload"));
    EXPECT_TRUE(result.summary.contains(QStringLiteral(" \u2192 ")));
}

TEST_F(NotchJobs, FitThatCannotReachTheLimitKeepsTheSmallestAndSaysSo)
{
    // The 1,100,000 random bytes alone are more than the limit, so no preset can succeed. The job
    // still writes its smallest attempt and admits in the detail that the limit wasn't met; it
    // doesn't throw.
    const QUrl noisy = save(QStringLiteral("Noisy.pdf"), incompressiblePdf(1100000));
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("fit-1mb"), {noisy});
    ASSERT_EQ(result.files.size(), 1);
    EXPECT_EQ(result.detail, QStringLiteral("As small as it goes and still readable"));
    EXPECT_GT(QFileInfo(result.files.first().toLocalFile()).size(), 1000000);
    EXPECT_EQ(pageCount(read(result.files.first())), 1);
}

TEST_F(NotchJobs, FitKeepsWhatTryingOnePresetAfterAnotherKeeps)
{
    const QByteArray original = SampleDocuments::photoPdf(3, QSize(1600, 1200), 95);
    const QUrl file = save(QStringLiteral("Photos.pdf"), original);
    std::vector<QByteArray> candidates;
    // The reference answer: each preset's whole document, made without any of the fit's shortcuts
    // and kept in the order from gentlest to harshest.
    for (const CompressPreset preset : FitTarget::presetOrder())
        candidates.push_back(compress(original, std::nullopt, preset)->data);
    // The gentlest preset that fits, else the smallest (the earliest of equals).
    const auto chosen = [&](qint64 limit) {
        // Keeps the smallest so far and stops once it fits. With documents of 900, 600 and 300
        // bytes and a limit of 700, it takes 900, replaces it with 600 and stops there; with a
        // limit of 200 it runs to the end and returns 300. The strict comparison keeps the earlier
        // of two equal sizes.
        std::optional<QByteArray> best;
        for (const QByteArray& candidate : candidates) {
            if (!best || candidate.size() < best->size())
                best = candidate;
            if (best->size() <= limit)
                break;
        }
        return *best;
    };
    // The largest limit, one byte under the original, is the last at which the file still counts
    // as too big. At the original's own size the job would leave it alone and write nothing.
    const qint64 half = original.size() / 2;
    // Limits at and just under each preset's size, and on both sides of
    // the point past which every preset's pictures are made at once.
    QList<qint64> limits{half, half + 1, original.size() - 1};
    // And well over and well under each, where the sample settles a preset
    // without its document.
    for (const QByteArray& candidate : candidates)
        limits << candidate.size() << candidate.size() - 1 << candidate.size() * 2 / 3 << candidate.size() * 4 / 3;
    // There are 3 + 3 × 4 = 15 limits. The outputs stay in the folder from one limit to the next,
    // so each is found through the result and not by a guessed name.
    for (const qint64 limit : limits) {
        SCOPED_TRACE(limit);
        const QString label = QString::number(limit);
        const FileJobResult result = FitJob::fit({file}, limit, label);
        ASSERT_EQ(result.files.size(), 1);
        const QByteArray expected = chosen(limit);
        const QByteArray written = read(result.files.first());
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_EQ(pictureStreams(written), pictureStreams(expected));
        // The wording depends on the document written, not on the preset tried last: a document of
        // exactly the limit's size counts as fitting.
        EXPECT_EQ(result.detail, expected.size() > limit ? QStringLiteral("As small as it goes and still readable")
                                                         : QStringLiteral("Under ") + label + QStringLiteral(", ready to upload"));
    }
}

TEST_F(NotchJobs, FitThatNoPresetBringsUnderTheLimitWritesTheSmallestEvenAGentlerOne)
{
    // Four pages of 300,000 bytes make 1.2 MB of editing data. Whether a preset's document carries
    // that or not outweighs the difference between the pictures, so the usual order of sizes is
    // turned round.
    const QByteArray original = photosWithEditingData(4, 300'000);
    const QUrl file = save(QStringLiteral("Poster.pdf"), original);
    std::map<CompressPreset, QByteArray> made;
    for (const CompressPreset preset : FitTarget::presetOrder())
        made[preset] = compress(original, std::nullopt, preset)->data;
    // As described: print's redrawn document, without the editing data, is
    // the smallest; screen's keeps the data and is far larger.
    ASSERT_LT(made[CompressPreset::print].size(), made[CompressPreset::ebook].size());
    // A factor of two, not a bare difference, so that writing screen's document by mistake can't
    // come near the expected size. If the compressor ever behaves otherwise, the test stops here
    // and not with a puzzling mismatch further down.
    ASSERT_LT(made[CompressPreset::print].size() * 2, made[CompressPreset::screen].size());
    // Limits under every preset's document: far under (every gentler preset
    // passed over on its pictures, made ahead or in its own pass) and just
    // under the smallest.
    const qint64 smallest = made[CompressPreset::print].size();
    // All three lie below the smallest document, so none can be met and the right answer is the
    // same each time. What differs is how early the fit can give up on a preset: a quarter of the
    // size rules it out long before one byte less does.
    for (const qint64 limit : {smallest / 4, smallest / 2, smallest - 1}) {
        SCOPED_TRACE(limit);
        const FileJobResult result = FitJob::fit({file}, limit, QStringLiteral("the limit"));
        ASSERT_EQ(result.files.size(), 1);
        const QByteArray written = read(result.files.first());
        EXPECT_EQ(written.size(), smallest) << "screen's is " << made[CompressPreset::screen].size();
        EXPECT_TRUE(pictureStreams(written) == pictureStreams(made[CompressPreset::print])) << "not print's pictures";
        EXPECT_EQ(pageCount(written), 4);
        EXPECT_EQ(result.detail, QStringLiteral("As small as it goes and still readable"));
        EXPECT_EQ(result.summary, ToolKit::FileJobPlace::size(original.size()) + QStringLiteral(" \u2192 ")
                                      + ToolKit::FileJobPlace::size(smallest));
        // Removed before the listing is read, so what remains is the input and whatever the job
        // forgot. It also frees the output's name for the next limit.
        QFile::remove(result.files.first().toLocalFile());
        // Only the output: the candidates tried are gone.
        EXPECT_EQ(entries(), QStringList{"Poster.pdf"});
    }
}

TEST_F(NotchJobs, FitWritesTheGentlestPresetWhoseDocumentFitsWhateverASampleSuggests)
{
    const QByteArray original = grainySampleSmoothRest();
    const QUrl file = save(QStringLiteral("Survey.pdf"), original);
    ASSERT_GT(original.size(), 5'000'000) << original.size();
    // Each preset's document, made on its own.
    std::map<CompressPreset, QByteArray> made;
    for (const CompressPreset preset : FitTarget::presetOrder())
        made[preset] = compress(original, std::nullopt, preset)->data;
    // By the sizes given with the fixture, print's 1.1 MB is over the first limit and ebook's 0.70
    // MB is under it, so 1 MB gives ebook. Print already fits under 2 MB and 5 MB, and a harsher
    // preset would spoil the pictures for nothing.
    const struct {
        const char* id;
        CompressPreset preset;  // print, ebook, screen: the first whose document is at most the target
    } table[] = {
        {"fit-1mb", CompressPreset::ebook},
        {"fit-2mb", CompressPreset::print},
        {"fit-5mb", CompressPreset::print},
    };
    const QList<FitTarget> targets = FitTarget::all();
    for (const auto& row : table) {
        // Each id in the table must be one of the listed targets, because the iterator found is
        // dereferenced at once.
        const FitTarget target = *std::find_if(targets.cbegin(), targets.cend(),
                                               [&](const FitTarget& t) { return t.id == QLatin1String(row.id); });
        SCOPED_TRACE(target.label.toStdString());
        // The fixture is as described: the expected preset is the first that fits.
        for (const CompressPreset preset : FitTarget::presetOrder()) {
            // Every preset gentler than the expected one has to be over the target. For 1 MB that
            // checks print and stops at ebook; where print is expected the loop ends straight
            // away.
            if (preset == row.preset)
                break;
            ASSERT_GT(made[preset].size(), target.bytes) << qPrintable(CompressPresets::raw(preset));
        }
        ASSERT_LE(made[row.preset].size(), target.bytes);

        const FileJobResult result = LeafrinTool::runFileJob(target.id, {file});
        ASSERT_EQ(result.files.size(), 1);
        const QByteArray written = read(result.files.first());
        // Size and pictures are compared separately: equal pictures with another size would mean
        // that the document was put together differently, and an equal size alone could be chance.
        EXPECT_EQ(written.size(), made[row.preset].size()) << "expected the " << qPrintable(CompressPresets::raw(row.preset))
                                                         << " document";
        EXPECT_TRUE(pictureStreams(written) == pictureStreams(made[row.preset])) << "not the same pictures";
        EXPECT_EQ(result.detail, QStringLiteral("Under ") + target.label + QStringLiteral(", ready to upload"));
        QFile::remove(result.files.first().toLocalFile());
    }
}

TEST_F(NotchJobs, FitWritesTheGentlestPresetThatFitsWhateverAHarsherPresetsPicturesHold)
{
    // Documents whose harsher presets' pictures, made first, hold more than
    // print's whole document, which fits.
    for (const auto& c : harsherPicturesHoldMore()) {
        // One document for each way in which the order of sizes can fail: a lower JPEG quality
        // that gives more bytes, and a chart that packs better without loss than as a JPEG.
        SCOPED_TRACE(c.name);
        const QUrl file = save(QStringLiteral("Figures.pdf"), c.document);
        const QByteArray print = compress(c.document, std::nullopt, CompressPreset::print)->data;
        ASSERT_LT(print.size(), c.document.size());
        // The first limit is met with no byte to spare, so a fit that drops print because of the
        // weight of harsher pictures gives itself away. The second leaves 100 bytes, to show that
        // the answer doesn't hang on exact equality.
        for (const qint64 limit : {print.size(), print.size() + 100}) {
            SCOPED_TRACE(limit);
            const FileJobResult result = FitJob::fit({file}, limit, QStringLiteral("the limit"));
            ASSERT_EQ(result.files.size(), 1);
            const QByteArray written = read(result.files.first());
            EXPECT_EQ(written.size(), print.size());
            EXPECT_TRUE(pictureStreams(written) == pictureStreams(print)) << "not print's pictures";
            EXPECT_EQ(result.detail, QStringLiteral("Under the limit, ready to upload"));
            QFile::remove(result.files.first().toLocalFile());
        }
        QFile::remove(file.toLocalFile());
    }
}

// The jobs that shrink a document, run with a watch on their steps.
struct ShrinkingJob {
    const char* job;
    // Takes the files and a watch. The jobs are called directly here and not by id, because the
    // watch has to be handed in.
    std::function<FileJobResult(const QList<QUrl>&, const JobWatch&)> run;
};

QList<ShrinkingJob> shrinkingJobs()
{
    // The fit gets the limit and label that its id stands for in the job list, so both rows act as
    // they would for a user. The watch is passed by reference and must live until the job returns.
    return {
        {"shrink", [](const QList<QUrl>& files, const JobWatch& watch) { return ShrinkJob::run(files, watch); }},
        {"fit-1mb", [](const QList<QUrl>& files, const JobWatch& watch) {
             return FitJob::fit(files, 1'000'000, QStringLiteral("1 MB"), watch);
         }},
    };
}

// Another program that cuts the file while it is shrunk, or rewrites it in
// place at the same size and sets its modification time back as it was (as
// cp -p, rsync -t --inplace and touch -r do), fails the job: the documents
// made from it are damaged, and nothing is written.
TEST_F(NotchJobs, AFileChangedByAnotherProgramWhileItIsShrunkFailsTheJobAndNothingIsWritten)
{
    const QList<ShrinkingJob> jobs = shrinkingJobs();
    // What the other program does to the file, once its pictures are made
    // and before its document is written.
    const struct {
        // The description goes into the trace; the function reports whether the change really took
        // place, so a failed system call can't look like a job that noticed nothing.
        const char* name;
        std::function<bool(const QString& path, qint64 size)> act;
    } acts[] = {
        {"cut to a third", [](const QString& path, qint64 size) {
             return ::truncate(QFile::encodeName(path).constData(), size / 3) == 0;
         }},
        {"rewritten in place, its time set back", [](const QString& path, qint64 size) {
             // The times are read before the write, since the write itself moves the modification
             // time. The 4096 bytes go in at the middle of a file of more than a megabyte, so its
             // length stays as it was.
             struct stat before {};
             const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
             if (fd < 0 || ::fstat(fd, &before) != 0)
                 return false;
             // A stretch of the middle of the file, as another copy of it would differ.
             const QByteArray other(4096, 'x');
             const bool written = ::pwrite(fd, other.constData(), other.size(), size / 2) == other.size();
             const timespec times[2]{before.st_atim, before.st_mtim};
             // Puts back the access and modification times to the nanosecond. The change time
             // can't be set this way and moves on with each of these calls, so it is the trace
             // that remains in the file's metadata.
             const bool setBack = ::futimens(fd, times) == 0;
             struct stat after {};
             // Confirms the disguise: same size and same modification time. Without this the job
             // might catch the change by a plain comparison of the two, and the harder case would
             // go untested.
             const bool same = ::fstat(fd, &after) == 0 && after.st_size == before.st_size
                               && after.st_mtim.tv_sec == before.st_mtim.tv_sec
                               && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
             ::close(fd);
             return written && setBack && same;
         }},
    };
    for (const auto& act : acts) {
        for (const auto& row : jobs) {
            // Both acts run against both jobs, four rounds in all, each with fresh documents,
            // because the second one is ruined by the round.
            SCOPED_TRACE(std::string(row.job) + ", " + act.name);
            const QUrl first = photos(QStringLiteral("First.pdf"));
            const QUrl changed = photos(QStringLiteral("Survey.pdf"));
            const qint64 size = QFileInfo(changed.toLocalFile()).size();
            JobWatch watch;
            bool acted = false;
            // Called with the source the job is about to write a result for. It acts once, and on
            // the second document, so the first has been through the job by then and its result
            // has to be withdrawn as well.
            watch.writing = [&](const QUrl& file) {
                if (file == changed && !acted)
                    acted = act.act(changed.toLocalFile(), size);
            };
            try {
                const FileJobResult result = row.run({first, changed}, watch);
                ADD_FAILURE() << "the job did not fail: " << result.summary.toStdString() << ", "
                              << result.detail.toStdString();
            } catch (const FileJobError& error) {
                EXPECT_EQ(error.message(), QStringLiteral("\u201CSurvey.pdf\u201D changed while it was being shrunk."));
            }
            // Shows that the callback was reached and the change succeeded. The listing that
            // follows must hold the two inputs alone, with neither a result nor a temporary file.
            EXPECT_TRUE(acted);
            EXPECT_EQ(entries(), (QStringList{"First.pdf", "Survey.pdf"}));
            QFile::remove(first.toLocalFile());
            QFile::remove(changed.toLocalFile());
        }
    }
}

// What moves a document's change time and leaves its bytes alone, done by
// another program while the document is shrunk: renaming it (an ordinary
// thing to do while a long shrink runs), changing its mode, giving it
// another name, setting an extended attribute. The job is not fooled into
// failing: the bytes it read are the document's still, and it writes its
// result as ever.
TEST_F(NotchJobs, ADocumentRenamedOrGivenANewModeLinkOrAttributeWhileItIsShrunkIsShrunk)
{
    const QString renamed = QStringLiteral("Survey (sent).pdf");
    const QString link = QStringLiteral("Survey link.pdf");
    const struct {
        const char* name;
        std::function<bool(const QString& path)> act;
        // Renaming swaps one name for another, while a hard link adds a third beside the two; the
        // other acts leave the names alone.
        QStringList originals;  // the names the two documents go by once it was done
    } acts[] = {
        {"renamed", [&](const QString& path) {
             return ::rename(QFile::encodeName(path).constData(),
                             QFile::encodeName(QFileInfo(path).dir().filePath(renamed)).constData()) == 0;
         }, {"First.pdf", renamed}},
        {"its mode changed", [](const QString& path) {
             return ::chmod(QFile::encodeName(path).constData(), 0600) == 0;
         }, {"First.pdf", "Survey.pdf"}},
        {"given another name", [&](const QString& path) {
             return ::link(QFile::encodeName(path).constData(),
                           QFile::encodeName(QFileInfo(path).dir().filePath(link)).constData()) == 0;
         }, {"First.pdf", "Survey.pdf", link}},
        {"given an extended attribute", [](const QString& path) {
             // Four bytes, the word without its closing null; the zero flag means create or
             // replace. The folder's file system has to support user attributes, otherwise the act
             // reports failure and the test says so.
             return ::setxattr(QFile::encodeName(path).constData(), "user.kesp.note", "sent", 4, 0) == 0;
         }, {"First.pdf", "Survey.pdf"}},
    };
    for (const auto& act : acts) {
        for (const ShrinkingJob& row : shrinkingJobs()) {
            SCOPED_TRACE(std::string(row.job) + ", " + act.name);
            const QUrl first = photos(QStringLiteral("First.pdf"));
            const QUrl changed = photos(QStringLiteral("Survey.pdf"));
            const QByteArray path = QFile::encodeName(changed.toLocalFile());
            struct stat before {};
            // Taken before the job starts, as the mark against which the change time is compared
            // inside the callback.
            ASSERT_EQ(::stat(path.constData(), &before), 0);
            JobWatch watch;
            bool acted = false;
            watch.writing = [&](const QUrl& file) {
                if (file != changed || acted)
                    return;
                // Whatever the act names the file by, its change time moved.
                struct stat now {};
                // Opened before the act, because after a rename the path no longer leads to the
                // file while the descriptor still does. The act counts only if the change time
                // really moved, which is what might mislead the job; if it stood still the round
                // would prove nothing.
                const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
                acted = fd >= 0 && act.act(changed.toLocalFile()) && ::fstat(fd, &now) == 0
                        && (now.st_ctim.tv_sec != before.st_ctim.tv_sec || now.st_ctim.tv_nsec != before.st_ctim.tv_nsec);
                if (fd >= 0)
                    ::close(fd);
            };
            try {
                const FileJobResult result = row.run({first, changed}, watch);
                ASSERT_EQ(result.files.size(), 2);
                // Holds whether the result is named after the old name or the new one, since both
                // "Survey smaller.pdf" and a name built on "Survey (sent)" begin this way.
                EXPECT_TRUE(result.files[1].fileName().startsWith(QStringLiteral("Survey "))) << result.files[1].toString().toStdString();
                for (const QUrl& made : result.files)
                    EXPECT_GT(read(made).size(), 0);
                // The originals under their present names plus the results the job reported, so
                // any extra file is caught. Sorting is needed because the results are appended at
                // the end and lists are compared position by position.
                QStringList expected = act.originals;
                for (const QUrl& made : result.files)
                    expected.append(made.fileName());
                expected.sort();
                EXPECT_EQ(entries(), expected);
                for (const QUrl& made : result.files)
                    QFile::remove(made.toLocalFile());
            } catch (const FileJobError& error) {
                ADD_FAILURE() << "the job failed: " << error.message().toStdString();
            }
            EXPECT_TRUE(acted);
            // Clears everything, whatever it is called by now: the renamed document and the extra
            // link would otherwise turn up in the next round's listing.
            for (const QString& name : entries())
                QFile::remove(dir().filePath(name));
        }
    }
}

TEST_F(NotchJobs, FitRefusesALockedFileAndRemovesWhatItWrote)
{
    // Already under the limit, so in a batch with a larger file it is copied under a new name.
    // That copy is what the job has to remove when the second file turns out to be locked.
    const QUrl small = save(QStringLiteral("a.pdf"), numberedPdf(1));
    const QUrl secret = save(QStringLiteral("secret.pdf"),
                             SampleDocuments::locked(SampleDocuments::photoPdf(2, QSize(1600, 1200), 95),
                                                     QStringLiteral("pw"), QStringLiteral("owner")));
    // If the locked file were under the limit it could be passed on as it is. Its size forces the
    // job to open it.
    ASSERT_GT(QFileInfo(secret.toLocalFile()).size(), 1000000);
    const QStringList before = entries();
    expectFailure(QStringLiteral("fit-1mb"), {small, secret}, QStringLiteral("secret.pdf is locked or won't open."));
    EXPECT_EQ(entries(), before);
}

TEST_F(NotchJobs, PagesBecomeNumberedPicturesAtTheirSize)
{
    const QUrl file = save(QStringLiteral("Twelve.pdf"), numberedPdf(12));
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("pictures"), {file});
    EXPECT_EQ(result.summary, QStringLiteral("12 pages \u2192 12 pictures"));
    EXPECT_EQ(result.detail, QStringLiteral("JPGs in a folder beside the PDF"));
    ASSERT_EQ(result.files.size(), 1);
    const QString folder = result.files.first().toLocalFile();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Twelve pages/")));
    QStringList expected;
    // The number is padded to the width of the page count, two digits for twelve pages, so sorting
    // by name gives page order. One page gets a plain 1, and two hundred get three digits.
    for (int n = 1; n <= 12; ++n)
        expected.append(QStringLiteral("Twelve page %1.jpg").arg(n, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    QImageReader picture(QDir(folder).filePath(QStringLiteral("Twelve page 07.jpg")));
    EXPECT_EQ(picture.format(), QByteArray("jpeg"));
    // The longer side is 2200 pixels. For a page of 595 by 842 points the width is 2200 × 595 /
    // 842 = 1554.6, rounded to 1555.
    EXPECT_EQ(picture.size(), QSize(1555, 2200));

    // The first folder is left as it is and a numbered one is made beside it, so pictures from two
    // runs never mix.
    const FileJobResult again = LeafrinTool::runFileJob(QStringLiteral("pictures"), {file});
    EXPECT_TRUE(again.files.first().toLocalFile().endsWith(QStringLiteral("/Twelve pages 2/")));
    EXPECT_EQ(entries(), (QStringList{"Twelve pages", "Twelve pages 2", "Twelve.pdf"}));
}

TEST_F(NotchJobs, OnePageGivesOnePicture)
{
    const QUrl file = save(QStringLiteral("One.pdf"), numberedPdf(1));
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("pictures"), {file});
    EXPECT_EQ(result.summary, QStringLiteral("1 page \u2192 1 picture"));
    // A single page still gets a folder of its own, and its number is not padded. The summary uses
    // the singular on both sides.
    EXPECT_EQ(QDir(result.files.first().toLocalFile()).entryList(QDir::Files), QStringList{"One page 1.jpg"});
}

TEST_F(NotchJobs, PicturesStopAtTwoHundredPages)
{
    const QUrl file = save(QStringLiteral("Long.pdf"), numberedPdf(250));
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("pictures"), {file});
    // The summary counts the pages drawn, 200, and not the 250 in the document. Stopping there is
    // no failure; the first 200 are delivered and the last name below proves where it ended.
    EXPECT_EQ(result.summary, QStringLiteral("200 pages \u2192 200 pictures"));
    const QStringList names = QDir(result.files.first().toLocalFile()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names.size(), 200);
    EXPECT_EQ(names.first(), QStringLiteral("Long page 001.jpg"));
    EXPECT_EQ(names.last(), QStringLiteral("Long page 200.jpg"));
}

TEST_F(NotchJobs, PicturesOfLockedOrDamagedPdfsFailAndLeaveNothing)
{
    const QUrl good = save(QStringLiteral("good.pdf"), numberedPdf(2));
    const QUrl bad = damaged(QStringLiteral("bad.pdf"));
    const QUrl secret = locked(QStringLiteral("secret.pdf"));
    const QStringList before = entries();
    // The good document comes first, so its folder of pictures has to go again when the second
    // won't open. Locked and damaged files get different messages here, while joining uses one
    // message for both.
    expectFailure(QStringLiteral("pictures"), {good, bad}, QStringLiteral("bad.pdf won't open."));
    EXPECT_EQ(entries(), before);
    expectFailure(QStringLiteral("pictures"), {secret}, QStringLiteral("secret.pdf is locked with a password."));
    EXPECT_EQ(entries(), before);
}

// Without the PDF module (looked for in an empty folder), the jobs that draw
// or read pages say why and write nothing. Run in a fresh copy of the test
// program: a module found missing stays missing for the life of a process.
TEST_F(NotchJobs, PicturesAndWordsWithoutThePdfModuleSayWhyAndLeaveNothing)
{
    // In this style the child process starts the test program afresh and runs this test from the
    // top, so it saves its own copy of the document and has loaded no module yet. A plain fork
    // would inherit whatever the parent had already loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QUrl good = save(QStringLiteral("good.pdf"), textPdf({{"Alpha"}}));
    const QStringList before = entries();
    EXPECT_EXIT(
        {
            QTemporaryDir empty;
            qputenv("KESP_MODULES", QFile::encodeName(empty.path()));
            const QString expected =
                QStringLiteral("good.pdf won't open: Kesp's module kesp-pdf.so was not found in %1.").arg(empty.path());
            for (const char* id : {"pictures", "words"}) {
                try {
                    LeafrinTool::runFileJob(QString::fromUtf8(id), {good});
                    std::fprintf(stderr, "%s did not fail\n", id);
                    std::_Exit(1);
                } catch (const FileJobError& error) {
                    // The message has to match the expected one in full, including the folder that
                    // was searched, and the listing must be unchanged. On a mismatch the child
                    // prints what it got and leaves with 1, which the parent reports as the wrong
                    // exit code.
                    if (error.message() != expected || entries() != before) {
                        std::fprintf(stderr, "%s said \"%s\"\n", id, qPrintable(error.message()));
                        std::_Exit(1);
                    }
                }
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(NotchJobs, PicturesOfADocumentWithoutPagesFail)
{
    // A well-formed document with an empty page list: it opens, so the failure comes from there
    // being nothing to draw and has its own message.
    const QUrl empty = save(QStringLiteral("empty.pdf"), Platform::PdfDocument().bytes());
    expectFailure(QStringLiteral("pictures"), {empty}, QStringLiteral("Those pages wouldn't draw."));
    EXPECT_EQ(entries(), QStringList{"empty.pdf"});
}

TEST_F(NotchJobs, PicturesOfAPageTooSmallToDrawSafelyFail)
{
    // Half a point square: 2200 pixels would need 4400 pixels per point.
    const QUrl tiny = save(QStringLiteral("tiny.pdf"), QByteArrayLiteral(
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
        "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 0.5 0.5]>>endobj\n"
        "trailer<</Root 1 0 R>>\n%%EOF\n"));
    expectFailure(QStringLiteral("pictures"), {tiny}, QStringLiteral("Those pages wouldn't draw."));
    EXPECT_EQ(entries(), QStringList{"tiny.pdf"});
}

TEST_F(NotchJobs, WordsAreCopiedInReadingOrder)
{
    const QUrl file = save(QStringLiteral("Letter.pdf"),
                           textPdf({{"Dear reader of this letter,", "thank you for reading."}, {"Kind regards"}}));
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("words"), {file});
    // Lines on a page are joined by one line break and pages by an empty line. The count is 5 + 4
    // + 2 = 11 words, with punctuation left attached to its word.
    EXPECT_EQ(board.text(), QStringLiteral("Dear reader of this letter,\nthank you for reading.\n\nKind regards"));
    EXPECT_EQ(result.summary, QStringLiteral("11 words copied"));
    EXPECT_EQ(result.detail, QStringLiteral("Ready to paste anywhere"));
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_EQ(entries(), QStringList{"Letter.pdf"});
}

TEST_F(NotchJobs, WordCountUsesTheUsersGrouping)
{
    // Four pages of thirty lines of ten words.
    const QStringList lines(30, QStringLiteral("one two three four five six seven eight nine ten"));
    const QUrl file = save(QStringLiteral("Many.pdf"), textPdf({lines, lines, lines, lines}));
    // The default locale belongs to the whole process, so it is remembered and put back once the
    // job is done. The expected comma comes from US English: 4 × 30 × 10 = 1200 is shown as 1,200.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("words"), {file});
    QLocale::setDefault(previous);
    EXPECT_EQ(result.summary, QStringLiteral("1,200 words copied"));
}

TEST_F(NotchJobs, WordsReadOnlyTheFirstSixtyPages)
{
    // One page past the limit is enough: the text must end with page 60 and hold nothing of page
    // 61.
    const QUrl file = save(QStringLiteral("Long.pdf"), numberedPdf(61));
    LeafrinTool::runFileJob(QStringLiteral("words"), {file});
    EXPECT_TRUE(board.text().endsWith(QStringLiteral("Page 60")));
    EXPECT_FALSE(board.text().contains(QStringLiteral("Page 61")));
}

namespace {

// Printed words as a scanner sees them: black on white, in a picture.
QImage scannedWords(const QStringList& lines)
{
    QImage image(1240, 877, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Given in pixels, so the letters have the same height in the picture whatever the screen's
    // resolution, and recognition gets steady input.
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int y = 120;
    for (const QString& line : lines) {
        // The point is the start of the baseline, not the top of the letters; the first line
        // stands at 120 and each further one 90 pixels lower.
        painter.drawText(QPointF(90, y), line);
        y += 90;
    }
    return image;
}

} // namespace

TEST_F(NotchJobs, AScanIsReadByTextRecognition)
{
    // The namespace has to be written out: inside its own initialiser the new variable already
    // hides the function of the same name.
    const auto page = Leafrin::page(scannedWords({"Quarterly report", "Sales grew steadily"}), 1);
    ASSERT_TRUE(page.has_value());
    const QUrl file = save(QStringLiteral("Scan.pdf"), page->bytes());
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("words"), {file});
    // The wording tells the user that the text was recognised and not copied, and so may hold
    // reading errors. The count is that of the recognised words, 2 + 3 = 5.
    EXPECT_EQ(result.detail, QStringLiteral("Read from the scan, ready to paste"));
    EXPECT_EQ(board.text(), QStringLiteral("Quarterly report\nSales grew steadily"));
    EXPECT_EQ(result.summary, QStringLiteral("5 words copied"));
}

TEST_F(NotchJobs, ATextLayerUnderTwentyCharactersGivesWayToTheScan)
{
    // Nineteen characters of text layer over a scanned picture with more words.
    const QString layer = QStringLiteral("Scanned by Kesp 19.");
    // Spaces and the full stop count too: 7 + 1 + 2 + 1 + 4 + 1 + 3 = 19, one short of the
    // threshold. Asserting it keeps the test on its side of the line if the sentence is edited.
    ASSERT_EQ(WordsJob::characterCount(layer), 19);
    const QUrl file = save(QStringLiteral("Mixed.pdf"),
                           textPdf({{layer}}, Qt::black, scannedWords({"Invoice number seven", "Total due today"})));
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("words"), {file});
    EXPECT_EQ(result.detail, QStringLiteral("Read from the scan, ready to paste"));
    // Looked for within the text and not compared with all of it, because the layer's own black
    // words are on the page as well and may be read along with the picture's.
    EXPECT_TRUE(board.text().contains(QStringLiteral("Invoice number seven"))) << board.text().toStdString();
    EXPECT_TRUE(board.text().contains(QStringLiteral("Total due today"))) << board.text().toStdString();
}

TEST_F(NotchJobs, ATextLayerOfTwentyCharactersIsCopiedAsItIs)
{
    const QString layer = QStringLiteral("Scanned by Kesp 20..");
    // The second full stop makes it twenty, where the layer is trusted as it stands. The picture's
    // words must then be absent, which the exact comparison below checks.
    ASSERT_EQ(WordsJob::characterCount(layer), 20);
    const QUrl file = save(QStringLiteral("Mixed.pdf"),
                           textPdf({{layer}}, Qt::black, scannedWords({"Invoice number seven"})));
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("words"), {file});
    EXPECT_EQ(result.detail, QStringLiteral("Ready to paste anywhere"));
    EXPECT_EQ(board.text(), layer);
}

TEST_F(NotchJobs, AShortRealTextLayerIsKeptWhenTheScanFindsNothing)
{
    // Nineteen characters of words nobody can see: a scan's recognised
    // layer over a page the reader finds blank.
    const QUrl file = save(QStringLiteral("Note.pdf"), textPdf({{"Invoice 42 is paid."}}, Qt::white));
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("words"), {file});
    EXPECT_EQ(board.text(), QStringLiteral("Invoice 42 is paid."));
    EXPECT_EQ(result.summary, QStringLiteral("4 words copied"));
    EXPECT_EQ(result.detail, QStringLiteral("Ready to paste anywhere"));
}

TEST_F(NotchJobs, WordsOfAnEmptyPageOrABadFileFail)
{
    // A page with no lines at all, so neither the text layer nor recognition has anything to
    // offer. Unlike the short layer above there is nothing to fall back on, and the job fails.
    const QUrl blank = save(QStringLiteral("blank.pdf"), textPdf({{}}));
    expectFailure(QStringLiteral("words"), {blank}, QStringLiteral("I couldn't find any words in it."));
    expectFailure(QStringLiteral("words"), {locked(QStringLiteral("secret.pdf"))},
                  QStringLiteral("secret.pdf is locked with a password."));
    expectFailure(QStringLiteral("words"), {damaged(QStringLiteral("bad.pdf"))}, QStringLiteral("bad.pdf won't open."));
    // The clipboard was emptied before the test, so this shows that none of the three failures
    // wrote to it.
    EXPECT_TRUE(board.text().isEmpty());
}

TEST(WordCountTest, CountsPiecesBetweenSpacesAndBreaks)
{
    // Runs of spaces and breaks separate words once, and a trailing space adds no empty word. The
    // line separator U+2028 and the no-break space U+00A0 divide words as well.
    EXPECT_EQ(WordsJob::wordCount(QStringLiteral("one two\nthree\n\n  four\tfive ")), 5);
    EXPECT_EQ(WordsJob::wordCount(QString()), 0);
    EXPECT_EQ(WordsJob::wordCount(QStringLiteral(" \n ")), 0);
    EXPECT_EQ(WordsJob::wordCount(QStringLiteral("a\u2028b\u00A0c")), 3);
    // Counts what a reader sees as characters: e with a combining accent is one, t is one, the
    // ready-made é is one. The string itself holds four code units.
    EXPECT_EQ(WordsJob::characterCount(QStringLiteral("e\u0301t\u00E9")), 3);
}

namespace {

QImage markedPicture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so painting is over before the
    // picture is returned. The mark covers a quarter of each side from the top left, which makes a
    // turned picture recognisable.
    QPainter(&image).fillRect(QRect(0, 0, size.width() / 4, size.height() / 4), colour);
    return image;
}

} // namespace

TEST_F(NotchJobs, PicturesBecomeOneUprightPageEach)
{
    const QString first = dir().filePath(QStringLiteral("Scan.png"));
    ASSERT_TRUE(markedPicture(QSize(300, 200), Qt::red).save(first, "PNG"));
    auto turned = VipsBridge::fromQImage(markedPicture(QSize(300, 200), Qt::blue));
    ASSERT_TRUE(turned.has_value());
    // The orientation is set on a copy, so the picture it came from keeps its own header. The
    // pixels stay as they are; only the tag asks for the turn.
    vips::VImage tagged = turned->copy();
    tagged.set(VIPS_META_ORIENTATION, 8);
    const QString second = dir().filePath(QStringLiteral("Phone.jpg"));
    tagged.jpegsave(second.toUtf8().constData());

    const FileJobResult result =
        LeafrinTool::runFileJob(QStringLiteral("images"), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    EXPECT_EQ(result.summary, QStringLiteral("2 pictures \u2192 1 PDF"));
    EXPECT_EQ(result.detail, QStringLiteral("2 pages, in the order you dropped them"));
    ASSERT_EQ(result.files.size(), 1);
    EXPECT_EQ(result.files.first().fileName(), QStringLiteral("Scan and more.pdf"));
    const QByteArray pdf = read(result.files.first());
    const auto document = Platform::PdfDocument::open(pdf);
    ASSERT_EQ(document.pageCount(), 2);
    // The picture is fitted into an A4 sheet laid the same way: 842 wide gives 842 × 200 / 300 =
    // 561 high. The tagged picture is turned first, so its page is upright, 561 by 842.
    EXPECT_EQ(document.displayedSize(0), QSizeF(842, 561));
    EXPECT_EQ(document.displayedSize(1), QSizeF(561, 842));
    const auto reader = Platform::PdfReader::open(pdf);
    // Drawn at each picture's upright pixel size, so positions can be worked out from the mark. On
    // the second page it covers 50 by 75 pixels and starts at y = 225, which puts the point (5,
    // 295) inside it.
    const auto page1 = reader.render(0, QSize(300, 200));
    const auto page2 = reader.render(1, QSize(200, 300));
    ASSERT_TRUE(page1 && page2);
    EXPECT_GT(page1->pixelColor(5, 5).red(), 200);
    // Orientation 8 shows the stored top-left corner at the bottom left.
    EXPECT_GT(page2->pixelColor(5, 295).blue(), 200);
    // The top left must be white here. White has a high red value and the blue mark has none, so a
    // picture left unturned would fail.
    EXPECT_GT(page2->pixelColor(5, 5).red(), 230);
}

TEST_F(NotchJobs, OnePictureIsNamedAfterIt)
{
    const QString file = dir().filePath(QStringLiteral("Receipt.jpeg"));
    ASSERT_TRUE(markedPicture(QSize(100, 100), Qt::green).save(file, "JPEG"));
    const FileJobResult result = LeafrinTool::runFileJob(QStringLiteral("images"), {QUrl::fromLocalFile(file)});
    EXPECT_EQ(result.summary, QStringLiteral("Picture \u2192 PDF"));
    EXPECT_EQ(result.detail, QStringLiteral("One page, ready to send"));
    EXPECT_EQ(result.files.first().fileName(), QStringLiteral("Receipt.pdf"));
    // A square picture is limited by the narrower side of the sheet, so the page is 595 by 595 and
    // not 842.
    EXPECT_EQ(Platform::PdfDocument::open(read(result.files.first())).displayedSize(0), QSizeF(595, 595));
}

TEST_F(NotchJobs, APictureTooBigToOpenStopsTheJobNamingTheLimit)
{
    const QString good = dir().filePath(QStringLiteral("good.png"));
    ASSERT_TRUE(markedPicture(QSize(50, 50), Qt::red).save(good, "PNG"));
    // 30,000 × 30,000 is 900 megapixels, far over the limit of 200. The file merely claims that
    // size, so the job has to refuse it by its header, before making room for the pixels.
    const QUrl bomb = save(QStringLiteral("bigbomb.png"), TestSupport::pngClaimingSize(30000, 30000));
    // A HEIC larger than a file whose pixels are read into memory may be.
    const QUrl huge = QUrl::fromLocalFile(dir().filePath(QStringLiteral("huge.heic")));
    ASSERT_TRUE(TestSupport::writeHeifPastMemoryLimit(huge.toLocalFile()));
    const QStringList before = entries();
    // A good picture comes first in both drops, so there is a page already made that must not end
    // up in a file. The two refusals name different limits, one in pixels and one in bytes.
    expectFailure(QStringLiteral("images"), {QUrl::fromLocalFile(good), bomb},
                  QStringLiteral("bigbomb.png is too big: Kesp opens pictures of up to 200 megapixels."));
    expectFailure(QStringLiteral("images"), {QUrl::fromLocalFile(good), huge},
                  QStringLiteral("huge.heic is too big: Kesp opens pictures of this kind up to 1.07 GB."));
    EXPECT_EQ(entries(), before);
}

TEST_F(NotchJobs, AFileThatIsNoPictureStopsTheJobAndNothingIsWritten)
{
    const QString good = dir().filePath(QStringLiteral("good.png"));
    ASSERT_TRUE(markedPicture(QSize(50, 50), Qt::red).save(good, "PNG"));
    // The extension lets it pass as a picture in the drop, and opening it is what fails. The
    // message names the file, so the user knows which of several to take out.
    const QUrl fake = save(QStringLiteral("fake.jpg"), QByteArrayLiteral("this is text"));
    const QStringList before = entries();
    expectFailure(QStringLiteral("images"), {QUrl::fromLocalFile(good), fake},
                  QStringLiteral("fake.jpg won't open as a picture."));
    EXPECT_EQ(entries(), before);
}
