/*
 * Exercises page rendering, picture pages, merging, extracting, reordering, signing, split naming
 * and file writing on small PDFs built in memory. Results are mostly turned into bytes and opened
 * again, so the checks see what a reader of the finished file would see rather than in-memory
 * state. Text such as "Page 2" identifies pages where order matters, while red blocks on white
 * identify position and turning. The file tests work in a temporary folder and also look at what
 * is left there after a failure.
 */
#include "PdfTestSupport.h"

#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Document/PageCopies.h"
#include "Leafrin/Document/PageRender.h"
#include "Leafrin/Document/PicturePage.h"
#include "Leafrin/Document/Signing.h"
#include "Leafrin/Document/SplitNaming.h"
#include "Leafrin/Pictures/VipsBridge.h"

#include "TestSupport/CraftedPng.h"

#include <QBuffer>

#include <cerrno>
#include <QPainter>

using namespace Leafrin;
using Platform::PdfDocument;
using Platform::PdfReader;

namespace {

// Gives one entry per page in page order, so a single list comparison checks the page count, the
// order and the text together.
QStringList pageTexts(const QByteArray& pdf)
{
    const auto reader = PdfReader::open(pdf);
    QStringList texts;
    for (int i = 0; i < reader.pageCount(); ++i)
        texts.append(reader.text(i));
    return texts;
}

// The lambda is called on the spot to build the page list. Labels count from 1 while page indexes
// count from 0, so "Page 1" sits at index 0.
PdfDocument numbered(int pages) { return PdfDocument::open(SampleDocuments::textPdf([&] {
    QList<QStringList> all;
    for (int n = 1; n <= pages; ++n)
        all.append({QStringLiteral("Page %1").arg(n)});
    return all;
}())); }

// The colour tests leave some slack because scaling, antialiasing and JPEG compression shift pixel
// values slightly.
bool isRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool isWhite(QColor c) { return c.red() > 235 && c.green() > 235 && c.blue() > 235; }

// A white picture with a red block in its stored top-left corner.
QImage marked(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A quarter of each side is filled: 300 × 200 gives a 75 × 50 block, big enough to survive
    // scaling down and still cover the sampled corner.
    painter.fillRect(QRect(0, 0, size.width() / 4, size.height() / 4), Qt::red);
    return image;
}

enum class Corner { topLeft, topRight, bottomLeft, bottomRight };

// Samples three pixels in from both edges to stay clear of blended borders. For a width of 200 the
// columns are 3 and 196, which are equally far from their edges.
QColor cornerColour(const QImage& image, Corner corner)
{
    const int x = (corner == Corner::topLeft || corner == Corner::bottomLeft) ? 3 : image.width() - 4;
    const int y = (corner == Corner::topLeft || corner == Corner::topRight) ? 3 : image.height() - 4;
    return image.pixelColor(x, y);
}

// A page that cannot be rendered comes back as a null image, so callers check for that or for the
// expected size before trusting pixels.
QImage renderFirst(const QByteArray& pdf, int longest = 200)
{
    const auto reader = PdfReader::open(pdf);
    const auto image = render(reader, 0, longest);
    return image ? *image : QImage();
}

} // namespace

TEST(RenderSizeTest, LongerSideGetsThePixelsAndHalvesRoundAway)
{
    // The short side is scaled by the same factor: 595 × 2200 / 842 is 1554.6, which rounds to
    // 1555.
    EXPECT_EQ(renderSize(QSizeF(595, 842), 2200), QSize(1555, 2200));
    EXPECT_EQ(renderSize(QSizeF(842, 595), 2200), QSize(2200, 1555));
    EXPECT_EQ(renderSize(QSizeF(100, 100), 2400), QSize(2400, 2400));
    EXPECT_EQ(renderSize(QSizeF(3, 1), 3), QSize(3, 1));
    EXPECT_EQ(renderSize(QSizeF(4, 1), 2), QSize(2, 1));     // 0.5 rounds up
    EXPECT_EQ(renderSize(QSizeF(1000, 1), 10), QSize(10, 1)); // never below one pixel
    // A zero or negative side has no usable proportions, so the answer is no value. A default
    // QSizeF is -1 × -1 and falls under the same rule.
    EXPECT_FALSE(renderSize(QSizeF(0, 10), 100).has_value());
    EXPECT_FALSE(renderSize(QSizeF(-5, 10), 100).has_value());
    EXPECT_FALSE(renderSize(QSizeF(), 100).has_value());
}

TEST(RenderTest, DrawsAPageAtItsLongestSide)
{
    const auto reader = PdfReader::open(SampleDocuments::textPdf({{"x"}}));
    const auto image = render(reader, 0, 300);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(212, 300));
    // Page indexes start at 0, so index 1 is already past the end of a one-page document and gives
    // no image.
    EXPECT_FALSE(render(reader, 1, 300).has_value());
}

TEST(PicturePageSizeTest, FitsTheSheetWithThePicturesProportions)
{
    // A wide picture gets the sheet on its side: 842 across, and 842 × 2000 / 3000 = 561.3 down,
    // rounded to 561. Orientations 6 and 8 are quarter turns, so the sides swap, while 3 is a half
    // turn and keeps them.
    EXPECT_EQ(picturePageSize(3000, 2000, 1), QSizeF(842, 561));
    EXPECT_EQ(picturePageSize(3000, 2000, 6), QSizeF(561, 842));
    EXPECT_EQ(picturePageSize(3000, 2000, 8), QSizeF(561, 842));
    EXPECT_EQ(picturePageSize(3000, 2000, 3), QSizeF(842, 561));
    EXPECT_EQ(picturePageSize(1000, 1000, 1), QSizeF(595, 595));
    // Only the proportions count, not the pixel count: 10 × 10 is enlarged to the same 595 square
    // as 1000 × 1000, limited by the sheet's short side.
    EXPECT_EQ(picturePageSize(10, 10, 1), QSizeF(595, 595));
    EXPECT_EQ(picturePageSize(2000, 3000, 1), QSizeF(561, 842));
    EXPECT_EQ(picturePageSize(3000, 2000, 0), QSizeF(842, 561));  // unknown orientations count as upright
    EXPECT_TRUE(picturePageSize(0, 10, 1).isEmpty());
}

struct OrientationCase {
    int orientation;
    Corner marker;  // where the stored top-left corner shows
};

// GoogleTest finds this overload through the argument's type and uses it to name the parameter in
// failure messages instead of dumping raw bytes.
void PrintTo(const OrientationCase& c, std::ostream* out) { *out << "orientation " << c.orientation; }

class PictureOrientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(PictureOrientation, PageShowsThePictureUpright)
{
    const auto& c = GetParam();
    const auto document = page(marked(QSize(300, 200)), c.orientation);
    ASSERT_TRUE(document.has_value());
    ASSERT_EQ(document->pageCount(), 1);
    const QSizeF size = document->displayedSize(0);
    // Orientations 5 to 8 include a quarter turn, so the 842 × 561 page becomes 561 × 842.
    const bool turned = c.orientation >= 5;
    EXPECT_EQ(size, turned ? QSizeF(561, 842) : QSizeF(842, 561));

    const QImage image = renderFirst(document->bytes());
    ASSERT_FALSE(image.isNull());
    // The other three corners must be white as well, so a picture that was drawn mirrored or
    // turned the wrong way cannot pass.
    for (Corner corner : {Corner::topLeft, Corner::topRight, Corner::bottomLeft, Corner::bottomRight}) {
        SCOPED_TRACE(static_cast<int>(corner));
        if (corner == c.marker)
            EXPECT_TRUE(isRed(cornerColour(image, corner)));
        else
            EXPECT_TRUE(isWhite(cornerColour(image, corner)));
    }
}

// Orientations four apart share a marker corner, such as 1 and 5 at the top left. The page size
// check in the test is what tells those pairs apart.
INSTANTIATE_TEST_SUITE_P(AllEight, PictureOrientation,
                         ::testing::Values(OrientationCase{1, Corner::topLeft}, OrientationCase{2, Corner::topRight},
                                           OrientationCase{3, Corner::bottomRight},
                                           OrientationCase{4, Corner::bottomLeft}, OrientationCase{5, Corner::topLeft},
                                           OrientationCase{6, Corner::topRight},
                                           OrientationCase{7, Corner::bottomRight},
                                           OrientationCase{8, Corner::bottomLeft}),
                         [](const auto& info) { return "orientation" + std::to_string(info.param.orientation); });

class PictureFiles : public PdfTest {};

TEST_F(PictureFiles, JpegGoesInUnchangedAndTurnedByItsOrientation)
{
    // Checked before the first libvips image is made, because libvips has to be initialised before
    // use.
    ASSERT_TRUE(VipsBridge::ready());
    auto pixels = VipsBridge::fromQImage(marked(QSize(300, 200)));
    ASSERT_TRUE(pixels.has_value());
    // Metadata is set on a copy because libvips images can share their underlying data. Only the
    // tag changes here; the pixels stay in their stored order.
    vips::VImage tagged = pixels->copy();
    tagged.set(VIPS_META_ORIENTATION, 6);
    const QString path = dir().filePath(QStringLiteral("turned.jpg"));
    tagged.jpegsave(path.toUtf8().constData());

    const auto document = loadImage(QUrl::fromLocalFile(path));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->displayedSize(0), QSizeF(561, 842));
    // The JPEG's own bytes are the picture: no second lossy pass.
    bool passedThrough = false;
    // Starts from false, so a page without an image fails too. The raw stream is the
    // still-compressed data; a JPEG filter together with a length equal to the file's shows that
    // it was not encoded again.
    document->pages().front().forEachImage(false, [&](QPDFObjectHandle& image, QPDFObjectHandle&, const std::string&) {
        passedThrough = image.getDict().getKey("/Filter").isNameAndEquals("/DCTDecode")
                        && image.getRawStreamData()->getSize() == static_cast<size_t>(read(QUrl::fromLocalFile(path)).size());
    });
    EXPECT_TRUE(passedThrough);
    // Orientation 6 shows the stored top-left corner at the top right, so the turn has to come
    // from how the page draws the untouched JPEG.
    EXPECT_TRUE(isRed(cornerColour(renderFirst(document->bytes()), Corner::topRight)));
}

TEST_F(PictureFiles, TransparentPngKeepsItsTransparencyAsASoftMask)
{
    QImage image(120, 80, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The temporary painter ends with this statement, so drawing is finished before the image is
    // saved. The left half is opaque blue and the right half stays fully transparent.
    QPainter(&image).fillRect(QRect(0, 0, 60, 80), Qt::blue);
    const QString path = dir().filePath(QStringLiteral("clear.png"));
    ASSERT_TRUE(image.save(path, "PNG"));
    const auto document = loadImage(QUrl::fromLocalFile(path));
    ASSERT_TRUE(document.has_value());
    bool hasMask = false;
    document->pages().front().forEachImage(false, [&](QPDFObjectHandle& picture, QPDFObjectHandle&, const std::string&) {
        hasMask = picture.getDict().getKey("/SMask").isStream();
    });
    EXPECT_TRUE(hasMask);
    const QImage drawn = renderFirst(document->bytes());
    // Five pixels from the right edge lies in the transparent half, where the white page must show
    // through.
    EXPECT_TRUE(isWhite(drawn.pixelColor(drawn.width() - 5, drawn.height() / 2)));
    EXPECT_EQ(drawn.pixelColor(5, drawn.height() / 2).blue() > 200, true);
}

// The same loader and limit as the image converter: a damaged picture or one
// whose header claims a decompression bomb's size is refused, never half-drawn
// or decoded at great cost.
TEST_F(PictureFiles, TruncatedAndOversizedPicturesAreRefused)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QPainter(&image).fillRect(QRect(10, 10, 200, 100), Qt::red);
    QByteArray png;
    {
        // The inner scope closes the buffer before the bytes are used further down.
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, "PNG"));
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, "JPG"));
    }
    // The undamaged files must load first; otherwise the refusals below could come from the
    // encoding rather than from the damage.
    ASSERT_TRUE(loadImage(save(QStringLiteral("whole.png"), png)).has_value());
    ASSERT_TRUE(loadImage(save(QStringLiteral("whole.jpg"), jpeg)).has_value());

    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"cut.png", png.left(png.size() / 2)},
        {"cut.jpg", jpeg.left(jpeg.size() / 2)},
        {"bomb.png", TestSupport::pngClaimingSize(png, 50000, 50000)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(loadImage(save(QString::fromLatin1(c.name), c.bytes)).has_value());
    }
}

TEST_F(PictureFiles, NonPicturesGiveNothing)
{
    // The name ends in .png but the content is plain text, so the extension alone must not be
    // enough.
    const QUrl text = save(QStringLiteral("notes.png"), QByteArrayLiteral("not a picture at all"));
    EXPECT_FALSE(loadImage(text).has_value());
    EXPECT_FALSE(loadImage(QUrl::fromLocalFile(dir().filePath(QStringLiteral("missing.jpg")))).has_value());
    EXPECT_FALSE(page(QImage(), 1).has_value());
}

TEST(PageCopiesTest, MergeKeepsEveryPageAndItsText)
{
    const auto merged = merge({numbered(2), numbered(3)});
    EXPECT_EQ(merged.pageCount(), 5);
    EXPECT_EQ(pageTexts(merged.bytes()),
              (QStringList{"Page 1", "Page 2", "Page 1", "Page 2", "Page 3"}));
}

TEST(PageCopiesTest, MergeTakesTheSameDocumentTwice)
{
    // One object is passed for both inputs, so its pages must appear twice in the result instead
    // of being collapsed into one set.
    const auto one = numbered(2);
    EXPECT_EQ(pageTexts(merge({one, one}).bytes()), (QStringList{"Page 1", "Page 2", "Page 1", "Page 2"}));
}

TEST(PageCopiesTest, ExtractFollowsTheListWithRepeatsAndSkipsMissingPages)
{
    const auto three = numbered(3);
    // Page numbers here count from 1 and are taken in list order. With three pages, 0 and 4 fall
    // outside the range and are skipped without failing the rest.
    EXPECT_EQ(pageTexts(extract(three, {3, 1, 3}).bytes()), (QStringList{"Page 3", "Page 1", "Page 3"}));
    EXPECT_EQ(pageTexts(extract(three, {0, 2, 4}).bytes()), (QStringList{"Page 2"}));
    EXPECT_EQ(extract(three, {}).pageCount(), 0);
    // The source is left as it was.
    EXPECT_EQ(three.pageCount(), 3);
}

TEST(PageCopiesTest, OrganiseOrdersAndTurnsOnTopOfTheOwnRotation)
{
    auto source = numbered(3);
    // Gives the third page a rotation of its own, so that the plan's turn has something to add to.
    source.pages()[2].getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(270));
    // The second value is a page index from 0, unlike the numbers given to extract. The turn is
    // added to the page's own and brought into 0 to 359: 270 + 90 gives 0, -90 gives 270 and 540
    // gives 180. The slot for index 7 is dropped, so five slots give four pages.
    const QList<PageSlot> plan = {
        {QUuid::createUuid(), 2, 90},
        {QUuid::createUuid(), 0, -90},
        {QUuid::createUuid(), 7, 0},  // no such page
        {QUuid::createUuid(), 1, 0},
        {QUuid::createUuid(), 0, 540},
    };
    const auto organised = organise(source, plan);
    const auto again = PdfDocument::open(organised.bytes());
    ASSERT_EQ(again.pageCount(), 4);
    EXPECT_EQ(again.rotation(0), 0);
    EXPECT_EQ(again.rotation(1), 270);
    EXPECT_EQ(again.rotation(2), 0);
    EXPECT_EQ(again.rotation(3), 180);
    EXPECT_EQ(pageTexts(organised.bytes()), (QStringList{"Page 3", "Page 1", "Page 2", "Page 1"}));
    // The first page was used twice with different turns, yet the source must keep its own
    // rotation.
    EXPECT_EQ(source.rotation(0), 0);
}

namespace {

QImage redStamp() {
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

// A 600 × 800 point page with a line of text.
PdfDocument blankPage(int rotation)
{
    PdfDocument document;
    QPDF& pdf = document.qpdf();
    auto dict = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 600 800] >>");
    dict.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotation));
    // Paints a blue 50 × 50 square at the PDF origin, which is the bottom left of an unturned
    // page. It shows whether the original content survives signing.
    dict.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "0 0 1 rg 0 0 50 50 re f\n"));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(dict)), false);
    return PdfDocument::open(document.bytes());
}

} // namespace

TEST(SigningTest, StampLandsAtItsTopLeftFractions)
{
    // A stamp names a page index from 0, a picture, and a rectangle in fractions of the page
    // measured from the top left. Here that is 300 × 200 points.
    const auto signedDoc = sign(blankPage(0), {Stamp{0, redStamp(), QRectF(0, 0, 0.5, 0.25)}});
    ASSERT_TRUE(signedDoc.has_value());
    const QByteArray bytes = signedDoc->bytes();
    EXPECT_EQ(PdfDocument::open(bytes).displayedSize(0), QSizeF(600, 800));
    const QImage image = renderFirst(bytes, 80);  // 60 × 80: a tenth of the points
    ASSERT_EQ(image.size(), QSize(60, 80));
    // At a tenth of the size the stamp covers 30 × 20 pixels: (28, 18) is just inside, (33, 5)
    // just right of it and (5, 23) just below. The 2:1 picture is expected to fill the 3:2
    // rectangle rather than keep its proportions.
    EXPECT_TRUE(isRed(image.pixelColor(5, 5)));
    EXPECT_TRUE(isRed(image.pixelColor(28, 18)));
    EXPECT_TRUE(isWhite(image.pixelColor(33, 5)));
    EXPECT_TRUE(isWhite(image.pixelColor(5, 23)));
    // The page under the stamp is still there: the blue square at the bottom left.
    EXPECT_GT(image.pixelColor(2, 77).blue(), 200);
}

TEST(SigningTest, TurnedPageIsStampedUprightAndLooksAsBefore)
{
    for (const int rotation : {90, 180, 270}) {
        SCOPED_TRACE(rotation);
        const auto source = blankPage(rotation);
        const auto signedDoc = sign(source, {Stamp{0, redStamp(), QRectF(0.75, 0.75, 0.25, 0.25)}});
        ASSERT_TRUE(signedDoc.has_value());
        const QByteArray bytes = signedDoc->bytes();
        const auto again = PdfDocument::open(bytes);
        // The rotation entry goes to 0 while the displayed size stays the same, so the turn has to
        // move into the page's content. At 90, the page still shows as 800 × 600.
        EXPECT_EQ(again.rotation(0), 0);
        EXPECT_EQ(again.displayedSize(0), source.displayedSize(0));
        const QImage before = renderFirst(source.bytes());
        const QImage after = renderFirst(bytes);
        // Equal sizes are required before the loop, which reads both images at the same
        // coordinates.
        ASSERT_EQ(before.size(), after.size());
        // Same picture except the stamp in the bottom-right quarter.
        int differing = 0;
        // Stopping at 7/10 of the height stays clear of the stamp, which starts at 3/4. For a 200
        // × 150 image, rows 0 to 104 are compared and the stamp begins near row 112. At 90 and 180
        // the blue square lies within these rows.
        for (int y = 0; y < before.height() * 7 / 10; ++y)
            for (int x = 0; x < before.width(); ++x)
                differing += before.pixel(x, y) != after.pixel(x, y);
        EXPECT_LT(differing, before.width());  // only antialiased edges may differ
        EXPECT_TRUE(isRed(cornerColour(after, Corner::bottomRight)));
    }
}

TEST(SigningTest, UnstampedPagesAreCopiedAndTextStaysText)
{
    const auto source = numbered(2);
    // The second stamp points at a page the document lacks and is ignored rather than failing the
    // whole signing.
    const auto signedDoc = sign(source, {Stamp{1, redStamp(), QRectF(0.1, 0.1, 0.2, 0.1)}, Stamp{5, redStamp(), {}}});
    ASSERT_TRUE(signedDoc.has_value());
    EXPECT_EQ(pageTexts(signedDoc->bytes()), (QStringList{"Page 1", "Page 2"}));
}

TEST(SigningTest, AStampWithoutAPictureGivesNothing)
{
    // A null picture on an existing page makes the whole result empty; no unsigned copy is
    // returned in its place.
    EXPECT_FALSE(sign(numbered(1), {Stamp{0, QImage(), QRectF(0, 0, 1, 1)}}).has_value());
}

TEST(SplitNamingTest, NamesAndPagesPerMode)
{
    using R = PageRanges::Range;
    // A range of a single page is named "page", a longer one "pages". For 1-3 and 2-4, the
    // per-page mode writes pages 2 and 3 once, whereas the single file holds 1, 2, 3, 2, 3, 4. An
    // empty selection gives no outputs in the two modes tried here.
    const struct {
        const char* name;
        QList<R> ranges;
        SplitMode mode;
        // Its number of digits sets the zero padding: page 7 is written as 7 of 9, 07 of 12 and
        // 007 of 100.
        int pageCount;
        QList<SplitOutput> expected;
    } cases[] = {
        {"per range", {{1, 3}, {7, 7}}, SplitMode::perRange, 12,
         {{"Report - pages 01-03.pdf", {1, 2, 3}}, {"Report - page 07.pdf", {7}}}},
        {"one digit", {{7, 7}}, SplitMode::perPage, 9, {{"Report - page 7.pdf", {7}}}},
        {"three digits", {{7, 7}}, SplitMode::perPage, 100, {{"Report - page 007.pdf", {7}}}},
        {"per page drops repeats", {{1, 3}, {2, 4}}, SplitMode::perPage, 9,
         {{"Report - page 1.pdf", {1}}, {"Report - page 2.pdf", {2}}, {"Report - page 3.pdf", {3}},
          {"Report - page 4.pdf", {4}}}},
        {"one file keeps repeats", {{1, 3}, {2, 4}}, SplitMode::oneFile, 9,
         {{"Report - extracted.pdf", {1, 2, 3, 2, 3, 4}}}},
        {"one file of nothing", {}, SplitMode::oneFile, 9, {}},
        {"per range of nothing", {}, SplitMode::perRange, 9, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitOutputs(QStringLiteral("Report"), c.ranges, c.mode, c.pageCount), c.expected);
    }
}

class DocumentFilesTest : public PdfTest {};

TEST_F(DocumentFilesTest, WriteRefusesEmptyDocumentsAndTakenNames)
{
    const QUrl target = QUrl::fromLocalFile(dir().filePath(QStringLiteral("out.pdf")));
    // The result is an optional error, so no value means success. An empty document and one opened
    // from junk both count as having nothing to build.
    EXPECT_EQ(write(PdfDocument(), target), BenchError::cannotBuild());
    EXPECT_EQ(write(PdfDocument::open(QByteArrayLiteral("junk")), target), BenchError::cannotBuild());
    EXPECT_EQ(write(numbered(1), target), std::nullopt);
    EXPECT_EQ(pageTexts(read(target)), QStringList{"Page 1"});
    // Writing does not replace an existing file. The page count of 1 afterwards shows that the
    // two-page document left the first file alone, and the folder listing shows no stray files.
    EXPECT_EQ(write(numbered(2), target), BenchError::cannotWrite(QStringLiteral("out.pdf"), EEXIST));
    EXPECT_EQ(pageCount(read(target)), 1);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("out.pdf")});
}

TEST_F(DocumentFilesTest, FreeNamesCountOnFromTwo)
{
    // The trailing slash marks the URL as a folder; resolving a name against a URL without it
    // would replace the last path segment.
    const QUrl folder = QUrl::fromLocalFile(temporary.path() + u'/');
    EXPECT_EQ(freeURL(folder, QStringLiteral("Report - page 07.pdf")).fileName(), QStringLiteral("Report - page 07.pdf"));
    save(QStringLiteral("Report - page 07.pdf"), "x");
    save(QStringLiteral("Report - page 07 2.pdf"), "x");
    // The plain name and " 2" are both taken, so the next is " 3", placed before the extension.
    EXPECT_EQ(freeURL(folder, QStringLiteral("Report - page 07.pdf")).fileName(),
              QStringLiteral("Report - page 07 3.pdf"));
    // Looking for a free name creates no file, so the write arrives at the same " 3".
    const auto written = writeFree(numbered(1), folder, QStringLiteral("Report - page 07.pdf"));
    ASSERT_TRUE(std::holds_alternative<QUrl>(written));
    EXPECT_EQ(std::get<QUrl>(written).fileName(), QStringLiteral("Report - page 07 3.pdf"));
}

TEST_F(DocumentFilesTest, SaveSplitWritesEveryOutput)
{
    const QUrl folder = QUrl::fromLocalFile(temporary.path() + u'/');
    const auto source = numbered(4);
    // Four pages need one digit, so the name has "1-2" without padding. Page 3 is in neither range
    // and is written nowhere.
    const auto saved = saveSplit(splitOutputs(QStringLiteral("Doc"), {{1, 2}, {4, 4}}, SplitMode::perRange, 4),
                                 source, folder);
    ASSERT_TRUE(std::holds_alternative<QList<QUrl>>(saved));
    const auto urls = std::get<QList<QUrl>>(saved);
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0].fileName(), QStringLiteral("Doc - pages 1-2.pdf"));
    EXPECT_EQ(pageTexts(read(urls[0])), (QStringList{"Page 1", "Page 2"}));
    EXPECT_EQ(pageTexts(read(urls[1])), QStringList{"Page 4"});
}

TEST_F(DocumentFilesTest, SaveSplitThatFailsPartWayRemovesWhatItWrote)
{
    const QUrl folder = QUrl::fromLocalFile(temporary.path() + u'/');
    // The first output can be written, but the second names a folder that does not exist. The
    // empty listing afterwards shows that the first file was removed again, so a split leaves
    // either the full set or nothing.
    const QList<SplitOutput> outputs = {{"Doc - page 1.pdf", {1}}, {"missing folder/Doc - page 2.pdf", {2}}};
    const auto saved = saveSplit(outputs, numbered(2), folder);
    ASSERT_TRUE(std::holds_alternative<BenchError>(saved));
    EXPECT_EQ(std::get<BenchError>(saved).kind(), BenchError::Kind::cannotWrite);
    EXPECT_TRUE(entries().isEmpty()) << entries().join(u',').toStdString();
}

TEST_F(DocumentFilesTest, SaveSplitOfAnEmptyRangeIsCannotBuild)
{
    const QUrl folder = QUrl::fromLocalFile(temporary.path() + u'/');
    // Page 9 does not exist in a two-page document, so the output would have no pages. That is
    // reported as a build error rather than a write error, and no file appears.
    const auto saved = saveSplit({{"Doc - page 9.pdf", {9}}}, numbered(2), folder);
    ASSERT_TRUE(std::holds_alternative<BenchError>(saved));
    EXPECT_EQ(std::get<BenchError>(saved), BenchError::cannotBuild());
    EXPECT_TRUE(entries().isEmpty());
}
