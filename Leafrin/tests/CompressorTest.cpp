/*
 * Tests the shrinking of PDFs from single pictures up to whole documents: which size a picture
 * gets, how it is decoded and written again as a JPEG, how its bytes are tallied against a limit,
 * and what document comes out. Helpers build PDFs from chosen image dictionaries and samples, then
 * read the pictures back through qpdf, so the written result is judged along with what the code
 * reports. Many of the later tests reach one result in two ways, ahead for several presets or for
 * one preset alone, and the two must agree.
 */
#include "FitPictures.h"
#include "PdfTestSupport.h"

#include "Leafrin/Compress/Compressor.h"
#include "Leafrin/Compress/ImageRewriter.h"
#include "Leafrin/Compress/PictureWork.h"
#include "Leafrin/Compress/SizeTally.h"
#include "Leafrin/Document/ContentStream.h"
#include "Leafrin/Pictures/VipsBridge.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>
#include <random>

using namespace Leafrin;
using Platform::PdfDocument;

namespace {

// Width, height and filter of every picture drawn on the pages, in page order.
struct ImageFacts {
    int width = 0;
    int height = 0;
    std::string filter;
    int maskWidth = 0;
    int maskHeight = 0;
};

// Opens the bytes afresh, so it reports what a reader of the written file would find. A picture
// drawn on two pages is listed twice, once for each page.
std::vector<ImageFacts> imagesOf(const QByteArray& pdf, const std::optional<QString>& password = std::nullopt)
{
    std::vector<ImageFacts> facts;
    auto document = PdfDocument::open(pdf, password);
    for (auto& page : document.pages()) {
        // Stencil masks count too, which qpdf's own image walk leaves out.
        page.forEachXObject(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, const std::string&) {
            auto dict = image.getDict();
            ImageFacts f;
            f.width = static_cast<int>(dict.getKey("/Width").getIntValue());
            f.height = static_cast<int>(dict.getKey("/Height").getIntValue());
            auto filter = dict.getKey("/Filter");
            // Only a single filter name is kept; an array of filters leaves the text empty.
            f.filter = filter.isName() ? filter.getName() : std::string();
            auto mask = dict.getKey("/SMask");
            if (mask.isStream()) {
                f.maskWidth = static_cast<int>(mask.getDict().getKey("/Width").getIntValue());
                f.maskHeight = static_cast<int>(mask.getDict().getKey("/Height").getIntValue());
            }
            facts.push_back(f);
        }, [](QPDFObjectHandle object) {
            return object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Image");
        });
    }
    return facts;
}

// A document with one page per picture; each picture is an image XObject
// made from the dictionary text and its (unfiltered) samples.
struct RawImage {
    std::string dict;
    QByteArray samples;
    QByteArray maskSamples;  // an /SMask of the same size when not empty
};

// Each picture is drawn 500 by 400 points at (40, 40), whatever its size in pixels. With
// insideForm the page names a form and the form's own resources name the picture, so it is found
// only by a walk that goes into forms. The dictionary and the samples are taken as given and need
// not agree, which the tests of pictures to be left alone make use of.
PdfDocument withImages(const std::vector<RawImage>& images, bool insideForm = false)
{
    PdfDocument document;
    QPDF& pdf = document.qpdf();
    for (const auto& raw : images) {
        auto image = QPDFObjectHandle::newStream(&pdf);
        // The dictionary goes in before the data, because replaceStreamData writes the filter
        // entries into the stream's current dictionary. The null filter and parameters say that
        // the samples are stored as they are.
        image.replaceDict(QPDFObjectHandle::parse(raw.dict));
        image.replaceStreamData(raw.samples.toStdString(), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        if (!raw.maskSamples.isEmpty()) {
            auto dict = image.getDict();
            auto mask = QPDFObjectHandle::newStream(&pdf);
            mask.replaceDict(QPDFObjectHandle::parse(
                "<< /Type /XObject /Subtype /Image /ColorSpace /DeviceGray /BitsPerComponent 8 >>"));
            mask.getDict().replaceKey("/Width", dict.getKey("/Width"));
            mask.getDict().replaceKey("/Height", dict.getKey("/Height"));
            mask.replaceStreamData(raw.maskSamples.toStdString(), QPDFObjectHandle::newNull(),
                                   QPDFObjectHandle::newNull());
            dict.replaceKey("/SMask", mask);
        }
        auto xobjects = QPDFObjectHandle::newDictionary();
        std::string content = ContentStream::draw("/Im", 500, 0, 0, 400, 40, 40);
        if (insideForm) {
            auto form = QPDFObjectHandle::newStream(&pdf, ContentStream::draw("/Im", 500, 0, 0, 400, 0, 0));
            form.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 500 400] >>"));
            form.replaceStreamData(ContentStream::draw("/Im", 500, 0, 0, 400, 0, 0), QPDFObjectHandle::newNull(),
                                   QPDFObjectHandle::newNull());
            auto inner = QPDFObjectHandle::newDictionary();
            inner.replaceKey("/Im", image);
            auto formResources = QPDFObjectHandle::newDictionary();
            formResources.replaceKey("/XObject", inner);
            form.getDict().replaceKey("/Resources", formResources);
            xobjects.replaceKey("/Fm", form);
            content = "q 1 0 0 1 40 40 cm /Fm Do Q\n";
        } else {
            xobjects.replaceKey("/Im", image);
        }
        addA4Page(pdf, xobjects, content);
    }
    // Writing and opening again gives the pictures streams read from a file's bytes, as in a
    // document that came from disk, and no longer data set in memory.
    return PdfDocument::open(document.bytes());
}

// Three bands copy red, green and blue, one band takes green as the grey, and four bands repeat
// red as the fourth byte. The rows are packed without the padding a QImage may have, as PDF
// samples are: 2000 by 1500 in three bands gives exactly 9,000,000 bytes.
QByteArray photoSamples(QSize size, int bands)
{
    const QImage photo = SampleDocuments::photo(size, 5).convertToFormat(QImage::Format_RGB888);
    QByteArray samples;
    for (int y = 0; y < photo.height(); ++y) {
        const auto* line = photo.constScanLine(y);
        for (int x = 0; x < photo.width(); ++x) {
            if (bands == 3)
                samples.append(reinterpret_cast<const char*>(line + x * 3), 3);
            else if (bands == 1)
                samples.append(static_cast<char>(line[x * 3 + 1]));
            else
                samples.append(reinterpret_cast<const char*>(line + x * 3), 3).append(char(line[x * 3]));
        }
    }
    return samples;
}

// The colour space and the extra entries go in as PDF source, so an array such as an indexed space
// works as well as a name.
std::string imageDict(QSize size, const std::string& colorSpace, int bits = 8, const std::string& extra = {})
{
    return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(size.width()) + " /Height "
           + std::to_string(size.height()) + " /ColorSpace " + colorSpace + " /BitsPerComponent "
           + std::to_string(bits) + " " + extra + " >>";
}

class Compression : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Three pages of photos stored at high quality: what a scanned or
        // camera-made PDF looks like.
        photos = new QByteArray(SampleDocuments::photoPdf(3, QSize(2000, 1500), 95));
    }
    static void TearDownTestSuite()
    {
        delete photos;
        photos = nullptr;
    }
    // Shared by the whole suite, so a test must not change it: the later ones would start from
    // other photos.
    static QByteArray* photos;
};

QByteArray* Compression::photos = nullptr;

} // namespace

TEST(ImageFilterTest, PresetsCarryTheirSettings)
{
    // Later tests work out their sizes from these numbers. With 1100 as the largest side, for
    // example, a picture of 2400 by 1800 becomes 1100 by 825.
    const auto screen = ImageFilter::forPreset(CompressPreset::screen);
    EXPECT_EQ(screen.name, QStringLiteral("Leafrin Screen"));
    EXPECT_DOUBLE_EQ(screen.quality, 0.35);
    EXPECT_EQ(screen.sizeMax, 1100);
    EXPECT_EQ(screen.sizeMin, 64);
    EXPECT_DOUBLE_EQ(screen.scaleFactor, 1.0);
    EXPECT_TRUE(screen.interpolate);
    EXPECT_EQ(ImageFilter::forPreset(CompressPreset::ebook).sizeMax, 1750);
    EXPECT_DOUBLE_EQ(ImageFilter::forPreset(CompressPreset::ebook).quality, 0.55);
    EXPECT_EQ(ImageFilter::forPreset(CompressPreset::print).sizeMax, 3000);
    EXPECT_EQ(ImageFilter::forPreset(CompressPreset::print).name, QStringLiteral("Leafrin Print"));
}

TEST(ImageFilterTest, TargetSizeShrinksOnlyWhatIsTooLarge)
{
    const auto ebook = ImageFilter::forPreset(CompressPreset::ebook);
    // The scale is the largest side allowed over the longer side: 1750 / 3500 = 0.5 gives 1750 by
    // 1000. Where that would take the shorter side below 64, the shorter side sets the scale:
    // 20000 by 100 would end 8.75 high, so 64 / 100 = 0.64 gives 12800 by 64. In the same way 64 /
    // 70 takes 5000 to 4571. No picture is enlarged, not even 40 by 30.
    const struct {
        int w, h, tw, th;
    } cases[] = {
        {3500, 2000, 1750, 1000},
        {2000, 3500, 1000, 1750},
        {1750, 1000, 1750, 1000},
        {1000, 800, 1000, 800},
        {40, 30, 40, 30},          // tiny pictures are left alone
        {20000, 100, 12800, 64},   // the smallest side wins over the largest
        {5000, 70, 4571, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(ebook.targetSize(c.w, c.h), std::make_pair(c.tw, c.th));
    }
}

TEST(CompressOutcomeTest, SavingIsTheShareSaved)
{
    // 25 bytes left of 100 save 1 - 0.25 = 0.75. An original of no bytes must give 0 and not a
    // division by zero.
    EXPECT_DOUBLE_EQ((CompressOutcome{QByteArray(25, 'x'), 100, true}).saving(), 0.75);
    EXPECT_DOUBLE_EQ((CompressOutcome{QByteArray(), 0, false}).saving(), 0.0);
    EXPECT_DOUBLE_EQ((CompressOutcome{QByteArray(100, 'x'), 100, false}).saving(), 0.0);
}

TEST_F(Compression, EveryPresetMakesPhotosClearlySmallerAndKeepsThePages)
{
    ASSERT_FALSE(photos->isEmpty());
    // The presets run from the gentlest to the harshest, so each size is compared with the one
    // before it, and the first with the original. Another order would break that comparison.
    qint64 previous = photos->size();
    for (const CompressPreset preset : {CompressPreset::print, CompressPreset::ebook, CompressPreset::screen}) {
        SCOPED_TRACE(CompressPresets::raw(preset).toStdString());
        const auto outcome = compress(*photos, std::nullopt, preset);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_TRUE(outcome->shrunk);
        EXPECT_EQ(outcome->originalBytes, photos->size());
        EXPECT_LT(outcome->data.size(), photos->size() / 2);
        EXPECT_LT(outcome->data.size(), previous);  // each preset squeezes harder than the last
        previous = outcome->data.size();
        EXPECT_EQ(pageCountOf(outcome->data), 3);
        for (const auto& image : imagesOf(outcome->data)) {
            EXPECT_LE(std::max(image.width, image.height), CompressPresets::largestSide(preset));
            EXPECT_EQ(image.filter, "/DCTDecode");
        }
    }
}

TEST_F(Compression, LockedDocumentNeedsItsPasswordAndStaysLocked)
{
    const QByteArray locked = SampleDocuments::locked(*photos, QStringLiteral("secret"), QStringLiteral("owner"));
    // A missing and a wrong password both give no outcome, as an unreadable file does, so the
    // result alone doesn't tell them apart.
    EXPECT_FALSE(compress(locked, std::nullopt, CompressPreset::ebook).has_value());
    EXPECT_FALSE(compress(locked, QStringLiteral("wrong"), CompressPreset::ebook).has_value());
    const auto outcome = compress(locked, QStringLiteral("secret"), CompressPreset::ebook);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->shrunk);
    EXPECT_LT(outcome->data.size(), locked.size() / 2);
    // The smaller copy is protected as the original was.
    EXPECT_EQ(PdfDocument::open(outcome->data).state(), Platform::PdfOpenState::locked);
    EXPECT_EQ(PdfDocument::open(outcome->data, QStringLiteral("secret")).pageCount(), 3);
}

TEST_F(Compression, AFileReadAsItGoesGivesWhatItsBytesGive)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("photos.pdf"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(*photos), photos->size());
    out.close();
    for (const CompressPreset preset : CompressPresets::all()) {
        SCOPED_TRACE(CompressPresets::raw(preset).toStdString());
        const auto fromFile = Compressor::fromFile(file, std::nullopt).compress(preset);
        const auto fromBytes = compress(*photos, std::nullopt, preset);
        ASSERT_TRUE(fromFile && fromBytes);
        EXPECT_TRUE(fromFile->shrunk);
        EXPECT_EQ(fromFile->originalBytes, photos->size());
        // Sizes and picture streams are compared, not whole documents, so a difference of equal
        // length elsewhere, such as in the file identifier qpdf writes, would not fail the test.
        EXPECT_EQ(fromFile->data.size(), fromBytes->data.size());
        EXPECT_EQ(pictureStreams(fromFile->data), pictureStreams(fromBytes->data));
    }
    // Made ahead for a limit, as the fit does.
    auto ahead = Compressor::fromFile(file, std::nullopt);
    // A limit of 1000 bytes puts the photos out of reach, and preparing may stop early. compress()
    // takes no limit, so it must still make whatever is missing and give the whole document.
    ahead.prepare(CompressPresets::all(), 1000);
    EXPECT_TRUE(ahead.surelyOver(CompressPreset::print, 1000));
    EXPECT_EQ(ahead.compress(CompressPreset::screen)->data.size(),
              compress(*photos, std::nullopt, CompressPreset::screen)->data.size());

    // Another document put in its place meanwhile is not read: the passes
    // read the file the compressor was made on.
    auto held = Compressor::fromFile(file, std::nullopt);
    const QString other = dir.filePath(QStringLiteral("other.pdf"));
    QFile otherOut(other);
    ASSERT_TRUE(otherOut.open(QIODevice::WriteOnly));
    otherOut.write(SampleDocuments::textPdf({{"not the photos"}}));
    otherOut.close();
    // rename puts the new file under the old name in one step, while a file already open keeps its
    // old contents. A compressor that opened the path again for its passes would now read the text
    // PDF.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
    held.prepare({CompressPreset::ebook}, photos->size());
    const auto fromHeld = held.compress(CompressPreset::ebook);
    ASSERT_TRUE(fromHeld.has_value());
    EXPECT_EQ(fromHeld->originalBytes, photos->size());
    EXPECT_EQ(pictureStreams(fromHeld->data),
              pictureStreams(compress(*photos, std::nullopt, CompressPreset::ebook)->data));

    EXPECT_FALSE(Compressor::fromFile(dir.filePath(QStringLiteral("missing.pdf")), std::nullopt)
                     .compress(CompressPreset::screen)
                     .has_value());
    // A folder in place of a file gives no outcome either.
    EXPECT_FALSE(Compressor::fromFile(dir.path(), std::nullopt).compress(CompressPreset::screen).has_value());
}

TEST(CompressionInputs, AFileThatCannotShrinkComesBackAsItsBytes)
{
    // One empty page and no cross-reference table, which qpdf rebuilds on opening. Anything
    // written from it is no shorter, so the file's own bytes must come back.
    const QByteArray tiny = QByteArrayLiteral(
        "%PDF-1.1\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
        "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 9 9]>>endobj\n"
        "trailer<</Root 1 0 R>>\n%%EOF\n");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tiny.pdf"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(tiny), tiny.size());
    out.close();
    const auto outcome = Compressor::fromFile(file, std::nullopt).compress(CompressPreset::screen);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->shrunk);
    EXPECT_EQ(outcome->data, tiny);
    EXPECT_EQ(outcome->originalBytes, tiny.size());
}

TEST(CompressionInputs, UnusableInputsGiveNoOutcome)
{
    EXPECT_FALSE(compress(QByteArray(), std::nullopt, CompressPreset::screen).has_value());
    EXPECT_FALSE(compress(QByteArrayLiteral("%PDF-1.4 nothing"), std::nullopt, CompressPreset::screen).has_value());
    EXPECT_FALSE(compress(PdfDocument().bytes(), std::nullopt, CompressPreset::screen).has_value());
}

TEST(CompressionInputs, NeverLargerThanTheInputEvenWithoutPictures)
{
    const QByteArray text = SampleDocuments::textPdf({{"Only words here"}, {"and here"}, {"and here"}, {"end"}});
    for (const CompressPreset preset : CompressPresets::all()) {
        SCOPED_TRACE(CompressPresets::raw(preset).toStdString());
        const auto outcome = compress(text, std::nullopt, preset);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_LE(outcome->data.size(), text.size());
        // Whether the rewrite of a text document wins is left open here; the flag just has to
        // agree with the sizes.
        EXPECT_EQ(outcome->shrunk, outcome->data.size() < text.size());
        EXPECT_EQ(pageCountOf(outcome->data), 4);
    }
}

TEST(CompressionInputs, AlreadySmallComesBackUnchanged)
{
    // Hand-written and as lean as a PDF gets: no rewrite can beat it.
    const QByteArray tiny = QByteArrayLiteral(
        "%PDF-1.1\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
        "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 9 9]>>endobj\n"
        "trailer<</Root 1 0 R>>\n%%EOF\n");
    const auto outcome = compress(tiny, std::nullopt, CompressPreset::screen);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->shrunk);
    EXPECT_EQ(outcome->data, tiny);
    EXPECT_EQ(outcome->originalBytes, tiny.size());
    EXPECT_DOUBLE_EQ(outcome->saving(), 0.0);
}

TEST(ImageRewriterTest, SoftMaskIsScaledWithItsPicture)
{
    const QSize size(2400, 1600);
    QByteArray mask(size.width() * size.height(), char(255));
    std::fill(mask.begin(), mask.begin() + mask.size() / 2, char(0));
    auto document = withImages({{imageDict(size, "/DeviceRGB"), photoSamples(size, 3), mask}});
    // The result counts the picture and its mask as one. 1600 * 1100 / 2400 = 733.3 gives the
    // height of 733, and the mask must end at the same size as its picture.
    EXPECT_EQ(ImageRewriter::rewrite(document, ImageFilter::forPreset(CompressPreset::screen)), 1);
    const auto facts = imagesOf(document.bytes());
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_EQ(facts[0].width, 1100);
    EXPECT_EQ(facts[0].height, 733);
    EXPECT_EQ(facts[0].maskWidth, 1100);
    EXPECT_EQ(facts[0].maskHeight, 733);
}

TEST(ImageRewriterTest, PicturesInsideFormsAndGreyPicturesAreRewritten)
{
    const QSize size(2000, 1500);
    auto document = withImages({{imageDict(size, "/DeviceGray"), photoSamples(size, 1), {}}}, true);
    EXPECT_EQ(ImageRewriter::rewrite(document, ImageFilter::forPreset(CompressPreset::ebook)), 1);
    const auto facts = imagesOf(document.bytes());
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_EQ(facts[0].width, 1750);
    EXPECT_EQ(facts[0].filter, "/DCTDecode");
    // The page still draws: the picture's grey is on it.
    const auto reader = Platform::PdfReader::open(document.bytes());
    // At this size a pixel is about a point of the A4 page. The picture covers x from 40 to 540
    // and, counted from the top, y from 402 to 802, so (300, 600) lies well inside it.
    const auto image = reader.render(0, QSize(595, 842));
    ASSERT_TRUE(image.has_value());
    EXPECT_NE(image->pixelColor(300, 600), QColor(Qt::white));
}

TEST(ImageRewriterTest, OnePictureOnManyPagesIsRewrittenOnce)
{
    const QSize size(2000, 1500);
    auto document = withImages({{imageDict(size, "/DeviceRGB"), photoSamples(size, 3), {}}});
    // A second page drawing the same picture object.
    QPDF& pdf = document.qpdf();
    // The shallow copy refers to the same image object. Rewriting therefore counts one picture,
    // while imagesOf lists it once for each of the two pages, both with the new width.
    auto second = document.pages().front().shallowCopyPage();
    QPDFPageDocumentHelper(pdf).addPage(second, false);
    EXPECT_EQ(ImageRewriter::rewrite(document, ImageFilter::forPreset(CompressPreset::ebook)), 1);
    const auto facts = imagesOf(document.bytes());
    ASSERT_EQ(facts.size(), 2u);
    EXPECT_EQ(facts[0].width, 1750);
    EXPECT_EQ(facts[1].width, 1750);
}

TEST(ImageRewriterTest, PicturesItMustNotTouchAreLeftAlone)
{
    // Larger than screen's 1100, so size alone would have these pictures rewritten: something else
    // must keep them as they are. The tiny one needs no scaling to begin with.
    const QSize big(1800, 1200);
    const QByteArray rgb = photoSamples(big, 3);
    // Some rows hold samples that aren't plain 8-bit grey or RGB. A decode array changes what the
    // samples mean, and a colour key compares exact values, which a lossy JPEG would shift. The
    // stencil has one bit for each pixel, so a row of 1800 takes 225 bytes. The picture that lies
    // claims 90000 * 90000 * 3 bytes, over 24 GB, and holds 100; the short one has 1000 bytes of
    // the 6,480,000 it needs.
    const struct {
        const char* name;
        RawImage image;
    } cases[] = {
        {"cmyk", {imageDict(big, "/DeviceCMYK"), photoSamples(big, 4), {}}},
        {"indexed", {imageDict(big, "[/Indexed /DeviceRGB 1 <000000FFFFFF>]"), QByteArray(big.width() * big.height(), char(1)), {}}},
        {"sixteen bits", {imageDict(big, "/DeviceGray", 16), QByteArray(big.width() * big.height() * 2, char(7)), {}}},
        {"stencil mask", {"<< /Type /XObject /Subtype /Image /Width 1800 /Height 1200 /ImageMask true /BitsPerComponent 1 >>",
                          QByteArray(225 * 1200, char(0x5A)), {}}},
        {"decode array", {imageDict(big, "/DeviceRGB", 8, "/Decode [1 0 1 0 1 0]"), rgb, {}}},
        {"colour key", {imageDict(big, "/DeviceRGB", 8, "/Mask [0 10 0 10 0 10]"), rgb, {}}},
        {"tiny", {imageDict(QSize(40, 30), "/DeviceRGB"), photoSamples(QSize(40, 30), 3), {}}},
        {"lies about its size", {imageDict(QSize(90000, 90000), "/DeviceRGB"), QByteArray(100, char(3)), {}}},
        {"short data", {imageDict(big, "/DeviceRGB"), rgb.left(1000), {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = withImages({c.image});
        const auto before = imagesOf(document.bytes());
        EXPECT_EQ(ImageRewriter::rewrite(document, ImageFilter::forPreset(CompressPreset::screen)), 0);
        const auto after = imagesOf(document.bytes());
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].width, before[0].width);
        EXPECT_EQ(after[0].filter, before[0].filter);
    }
}

TEST(ImageRewriterTest, PictureIsKeptWhenJpegWouldBeLarger)
{
    // Flat colour packs to almost nothing with Flate; a JPEG cannot win.
    const QSize size(1000, 800);
    // The samples are 2,400,000 bytes, but what a JPEG has to beat is the far smaller Flate stream
    // they are stored as. At 1000 by 800 print doesn't scale the picture either, so nothing is won
    // by size.
    auto document = withImages({{imageDict(size, "/DeviceRGB"), QByteArray(size.width() * size.height() * 3, char(200)), {}}});
    const QByteArray once = document.bytes();
    auto again = PdfDocument::open(once);
    EXPECT_EQ(ImageRewriter::rewrite(again, ImageFilter::forPreset(CompressPreset::print)), 0);
    EXPECT_EQ(imagesOf(again.bytes())[0].filter, "/FlateDecode");
}

TEST(RedrawTest, RebuildsEveryPageWithSmallerPictures)
{
    const QByteArray photos = SampleDocuments::photoPdf(2, QSize(1600, 1200), 95);
    const auto redrawn = redraw(PdfDocument::open(photos), ImageFilter::forPreset(CompressPreset::screen));
    ASSERT_TRUE(redrawn.has_value());
    EXPECT_LT(redrawn->size(), photos.size());
    EXPECT_EQ(pageCountOf(*redrawn), 2);
    // A document that didn't open gives no result, not an empty PDF.
    EXPECT_FALSE(redraw(PdfDocument::open(QByteArrayLiteral("junk")), ImageFilter()).has_value());
}

namespace {

// A JPEG of the picture, made by libvips, with an orientation tag when one is given.
QByteArray jpegOf(const vips::VImage& picture, int orientation = 0)
{
    // Metadata is set on a copy, so the caller's picture doesn't get the orientation tag too.
    vips::VImage tagged = picture.copy();
    if (orientation)
        tagged.set(VIPS_META_ORIENTATION, orientation);
    VipsBlob* blob = tagged.jpegsave_buffer(vips::VImage::option()->set("Q", 95));
    size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    QByteArray bytes(static_cast<const char*>(data), static_cast<qsizetype>(length));
    // The blob belongs to this function. It is released only now, after QByteArray has copied the
    // bytes out of it.
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

// Top half red, bottom half blue, with a little grain so JPEG has work to do.
vips::VImage twoBands(QSize size, int bands)
{
    // black() is all zeros, so linear() with a factor of 1 just adds the colour, which gives an
    // even red area.
    const vips::VImage top = vips::VImage::black(size.width(), size.height() / 2, vips::VImage::option()->set("bands", 3))
                                 .linear({1.0, 1.0, 1.0}, {220.0, 30.0, 30.0});
    // The bottom takes what is left after the halving, so the two parts also add up for an odd
    // height: 5 rows split into 2 and 3.
    const vips::VImage bottom =
        vips::VImage::black(size.width(), size.height() - size.height() / 2, vips::VImage::option()->set("bands", 3))
            .linear({1.0, 1.0, 1.0}, {30.0, 30.0, 200.0});
    vips::VImage picture = top.join(bottom, VIPS_DIRECTION_VERTICAL);
    // The noise has a mean of 128 by default; taking 128 off centres it on zero and leaves the
    // colours' averages nearly as they were. The fixed seed gives the same grain each time, and
    // the cast returns to 8 bits after the sum.
    picture = (picture + vips::VImage::gaussnoise(size.width(), size.height(),
                                                              vips::VImage::option()->set("sigma", 6.0)->set("seed", 104729)) - 128)
                  .cast(VIPS_FORMAT_UCHAR)
                  .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    return bands == 1 ? picture.colourspace(VIPS_INTERPRETATION_B_W) : picture;
}

// The document with its one picture's stream replaced by these JPEG bytes.
PdfDocument withJpeg(QSize declared, int bands, const QByteArray& jpeg)
{
    // The samples are a filler: the JPEG takes their place below, while the dictionary keeps the
    // declared width and height. That lets a test have the two disagree.
    auto document = withImages({{imageDict(declared, bands == 1 ? "/DeviceGray" : "/DeviceRGB"),
                                 QByteArray(declared.width() * declared.height() * bands, char(9)), {}}});
    for (auto& page : document.pages()) {
        page.forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, const std::string&) {
            image.replaceStreamData(jpeg.toStdString(), QPDFObjectHandle::newName("/DCTDecode"),
                                    QPDFObjectHandle::newNull());
        });
    }
    return PdfDocument::open(document.bytes());
}

// The first picture's decoded samples as a picture.
std::optional<vips::VImage> firstPicture(PdfDocument& document)
{
    std::optional<vips::VImage> found;
    for (auto& page : document.pages()) {
        page.forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, const std::string&) {
            // The walk can't be stopped early, so later pictures are passed over once one is
            // found.
            if (found)
                return;
            auto dict = image.getDict();
            const int width = static_cast<int>(dict.getKey("/Width").getIntValue());
            const int height = static_cast<int>(dict.getKey("/Height").getIntValue());
            const bool grey = dict.getKey("/ColorSpace").isNameAndEquals("/DeviceGray");
            // This level decodes lossy filters too. A lower one would not undo a JPEG, and the
            // buffer would hold coded bytes instead of samples.
            auto data = image.getStreamData(qpdf_dl_all);
            found = VipsBridge::fromSamples(data->getBuffer(), width, height, grey ? 1 : 3);
        });
    }
    return found;
}

} // namespace

TEST(ImageRewriterTest, JpegPicturesAreRewrittenAtTheTargetSizeLookingTheSame)
{
    ASSERT_TRUE(VipsBridge::ready());
    const QSize size(2400, 1800);
    for (const int bands : {3, 1}) {
        for (const CompressPreset preset : {CompressPreset::screen, CompressPreset::ebook}) {
            SCOPED_TRACE(bands);
            SCOPED_TRACE(CompressPresets::raw(preset).toStdString());
            const vips::VImage original = twoBands(size, bands);
            auto document = withJpeg(size, bands, jpegOf(original));
            const ImageFilter filter = ImageFilter::forPreset(preset);
            EXPECT_EQ(ImageRewriter::rewrite(document, filter), 1);
            // The expected size comes from the filter's own rule, which has its own test with
            // fixed numbers above.
            const auto [width, height] = filter.targetSize(size.width(), size.height());
            const auto facts = imagesOf(document.bytes());
            ASSERT_EQ(facts.size(), 1u);
            EXPECT_EQ(facts[0].width, width);
            EXPECT_EQ(facts[0].height, height);
            const auto rewritten = firstPicture(document);
            ASSERT_TRUE(rewritten);
            EXPECT_EQ(rewritten->bands(), bands);
            // The average runs over all pixels and bands. Scaling and JPEG coding may move it
            // slightly, so 2 steps of 255 are allowed; a wrong colour conversion would move it
            // further.
            EXPECT_NEAR(rewritten->avg(), original.avg(), 2.0);
            // Red stays on top: the picture is neither turned nor flipped.
            const auto top = rewritten->getpoint(width / 2, height / 4);
            const auto bottom = rewritten->getpoint(width / 2, height * 3 / 4);
            // In colour the first band is red, about 220 above and 30 below. In grey it is the
            // brightness, where the red half is the lighter one as well, so one check serves both.
            EXPECT_GT(top[0], bottom[0] + 20);
        }
    }
}

TEST(ImageRewriterTest, AJpegsOwnOrientationTagDoesNotTurnIt)
{
    ASSERT_TRUE(VipsBridge::ready());
    const QSize size(2400, 1800);
    // Orientation 6 asks a photo viewer for a quarter turn. A PDF draws the samples as they lie,
    // so a rewrite that followed the tag would put the picture on its side.
    auto document = withJpeg(size, 3, jpegOf(twoBands(size, 3), 6));
    EXPECT_EQ(ImageRewriter::rewrite(document, ImageFilter::forPreset(CompressPreset::screen)), 1);
    const auto rewritten = firstPicture(document);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->width(), 1100);
    EXPECT_EQ(rewritten->height(), 825);
    // Rows 200 and 620 lie on either side of the middle of 825, so red must be clearly stronger in
    // the first.
    EXPECT_GT(rewritten->getpoint(550, 200)[0], rewritten->getpoint(550, 620)[0] + 20);
}

TEST(ImageRewriterTest, AJpegOfAnotherSizeThanItsDictionarySaysIsLeftAlone)
{
    ASSERT_TRUE(VipsBridge::ready());
    // Both sizes have the same 4:3 shape, so comparing proportions would not find the mismatch.
    // The JPEG's own 1200 is still over screen's 1100, so small size isn't what spares it.
    auto document = withJpeg(QSize(2400, 1800), 3, jpegOf(twoBands(QSize(1200, 900), 3)));
    const auto before = imagesOf(document.bytes());
    EXPECT_EQ(ImageRewriter::rewrite(document, ImageFilter::forPreset(CompressPreset::screen)), 0);
    const auto after = imagesOf(document.bytes());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].width, before[0].width);
    EXPECT_EQ(after[0].height, before[0].height);
}

// ---- pictures made once for several presets --------------------------------

namespace {

// A picture's work over given stored bytes, counting the reads it makes.
struct CountedWork {
    PictureWork work;
    // Shared pointers, so a copy of the work goes on counting in the same place as the work it was
    // copied from.
    std::shared_ptr<int> storedReads = std::make_shared<int>(0);
    std::shared_ptr<int> decodedReads = std::make_shared<int>(0);

    CountedWork(PictureWork::Stored stored, QSize size, int bands, QByteArray storedBytes, QByteArray samples,
                QList<ImageFilter> filters)
    {
        work.stored = stored;
        work.width = size.width();
        work.height = size.height();
        work.bands = bands;
        work.filters = filters;
        // Within this function "stored" is its own argument: true asks for the bytes as the
        // document holds them, false for the decoded samples. It captures the counters and not
        // this object, so a copied work can still call it.
        work.read = [storedBytes, samples, s = storedReads, d = decodedReads](bool stored) -> std::optional<QByteArray> {
            ++*(stored ? s : d);
            return stored ? storedBytes : samples;
        };
    }
};

// From the gentlest to the harshest. The tests below rely on the places: 0 is print, 1 is ebook
// and 2 is screen.
QList<ImageFilter> everyPreset()
{
    return {ImageFilter::forPreset(CompressPreset::print), ImageFilter::forPreset(CompressPreset::ebook),
            ImageFilter::forPreset(CompressPreset::screen)};
}

// Every filter's picture made by a work of its own, as one pass at a time did.
std::vector<std::optional<QByteArray>> oneByOne(const CountedWork& from)
{
    std::vector<std::optional<QByteArray>> made;
    for (const ImageFilter& filter : from.work.filters) {
        // A copy, so the work passed in keeps its filters and gets no pictures; just the read
        // counters, which the copies share, move on.
        PictureWork alone = from.work;
        alone.filters = {filter};
        alone.run();
        made.push_back(alone.jpegs.front());
    }
    return made;
}

QSize jpegSize(const QByteArray& jpeg)
{
    // The picture refers to the caller's bytes without copying them, so they must live as long as
    // it does. The size is known from the JPEG's header.
    const vips::VImage picture = vips::VImage::new_from_buffer(jpeg.constData(), static_cast<size_t>(jpeg.size()), "");
    return QSize(picture.width(), picture.height());
}

} // namespace

TEST(PictureWorkTest, OneDecodeForEveryPresetGivesTheBytesOfOneDecodeEach)
{
    ASSERT_TRUE(VipsBridge::ready());
    // Print keeps the size, ebook scales the whole decode, screen one the
    // JPEG decoder shrank to half.
    const QSize size(2400, 1800);
    for (const int bands : {3, 1}) {
        const vips::VImage original = twoBands(size, bands);
        const QByteArray jpeg = jpegOf(original);
        // The samples are decoded from the JPEG and not taken from the original picture, so every
        // row of the table stands for the same pixels.
        const auto samples = VipsBridge::samples(
            vips::VImage::new_from_buffer(jpeg.constData(), static_cast<size_t>(jpeg.size()), ""));
        ASSERT_TRUE(samples);
        // qCompress puts four bytes of length in front of the stream, which a Flate decoder would
        // not expect.
        const QByteArray packed = qCompress(*samples).mid(4);  // a bare zlib stream, as PDF's Flate is
        // The last two numbers are the reads expected for all three presets together. A form the
        // work can decode itself is read once as stored; for any other it never asks for the
        // stored bytes and takes the decoded samples once.
        const struct {
            const char* name;
            PictureWork::Stored stored;
            QByteArray storedBytes;
            int storedReads;
            int decodedReads;
        } cases[] = {
            {"jpeg", PictureWork::Stored::jpeg, jpeg, 1, 0},
            {"flate", PictureWork::Stored::flate, packed, 1, 0},
            {"plain", PictureWork::Stored::plain, *samples, 1, 0},
            {"other", PictureWork::Stored::other, QByteArrayLiteral("not read"), 0, 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(bands);
            CountedWork together(c.stored, size, bands, c.storedBytes, *samples, everyPreset());
            // The three works of their own also count in the shared counters, so these are set
            // back to nought before the run that is measured.
            const auto alone = oneByOne(together);
            *together.storedReads = *together.decodedReads = 0;
            together.work.run();
            EXPECT_EQ(*together.storedReads, c.storedReads);
            EXPECT_EQ(*together.decodedReads, c.decodedReads);
            ASSERT_EQ(together.work.jpegs.size(), 3u);
            for (size_t i = 0; i < 3; ++i) {
                ASSERT_TRUE(together.work.jpegs[i].has_value()) << i;
                EXPECT_EQ(*together.work.jpegs[i], alone[i]) << i;
                const auto [width, height] = together.work.filters[static_cast<qsizetype>(i)].targetSize(size.width(), size.height());
                EXPECT_EQ(jpegSize(*together.work.jpegs[i]), QSize(width, height)) << i;
            }
        }
    }
}

TEST(PictureWorkTest, StoredBytesThatDoNotDecodeFallBackToTheLibrarysDecode)
{
    ASSERT_TRUE(VipsBridge::ready());
    const QSize size(800, 600);
    const vips::VImage original = twoBands(size, 3);
    const auto samples = VipsBridge::samples(original);
    ASSERT_TRUE(samples);
    // Made from good samples without any fallback; every damaged case below must end with exactly
    // these JPEGs.
    CountedWork reference(PictureWork::Stored::plain, size, 3, *samples, *samples, everyPreset());
    reference.work.run();
    // Each row fails in its own way: a stream that won't inflate, a JPEG whose size doesn't match,
    // one with one band where three are declared, and 1000 bytes where 800 * 600 * 3 = 1,440,000
    // are needed. The two JPEGs do decode, so success in decoding isn't enough to accept them.
    const struct {
        const char* name;
        PictureWork::Stored stored;
        QByteArray storedBytes;
    } cases[] = {
        {"damaged flate", PictureWork::Stored::flate, QByteArrayLiteral("\x78\x9c not deflate at all")},
        {"jpeg of another size", PictureWork::Stored::jpeg, jpegOf(twoBands(QSize(400, 300), 3))},
        {"grey jpeg for a colour picture", PictureWork::Stored::jpeg, jpegOf(twoBands(size, 1))},
        {"short samples", PictureWork::Stored::plain, samples->left(1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountedWork work(c.stored, size, 3, c.storedBytes, *samples, everyPreset());
        work.work.run();
        // The fallback is asked for once and then serves all three presets.
        EXPECT_EQ(*work.decodedReads, 1);
        EXPECT_EQ(work.work.jpegs, reference.work.jpegs);
    }
    // Nothing to decode anywhere: nothing made.
    CountedWork nothing(PictureWork::Stored::flate, size, 3, QByteArrayLiteral("junk"), QByteArrayLiteral("short"),
                        everyPreset());
    nothing.work.run();
    // With both sources unusable the run still ends normally, and each filter has an entry without
    // a value.
    for (const auto& jpeg : nothing.work.jpegs)
        EXPECT_FALSE(jpeg.has_value());
}

TEST(PictureWorkTest, FiltersNoLongerWantedAreLeftUnmadeAndMadeOnesAreTold)
{
    ASSERT_TRUE(VipsBridge::ready());
    const QSize size(1200, 900);
    const QByteArray jpeg = jpegOf(twoBands(size, 3));
    // The samples are left empty, so the pictures can come from the stored JPEG alone; a fallback
    // would have nothing to decode.
    CountedWork work(PictureWork::Stored::jpeg, size, 3, jpeg, {}, everyPreset());
    // Turns down the filter at place 1, which is ebook.
    work.work.wanted = [](qsizetype filter) { return filter != 1; };
    std::vector<std::pair<qsizetype, qint64>> told;
    work.work.made = [&](qsizetype filter, qint64 jpegBytes, qint64 storedBytes) {
        EXPECT_EQ(storedBytes, jpeg.size());
        told.emplace_back(filter, jpegBytes);
    };
    work.work.run();
    // The flag tells a filter that was skipped from one whose picture could not be made, since
    // both leave an entry without a value.
    EXPECT_EQ(work.work.unwanted, (std::vector<bool>{false, true, false}));
    ASSERT_TRUE(work.work.jpegs[0] && work.work.jpegs[2]);
    EXPECT_FALSE(work.work.jpegs[1]);
    // The callback reports the filters in their order, each with its JPEG's size, and says nothing
    // for the one skipped.
    EXPECT_EQ(told, (std::vector<std::pair<qsizetype, qint64>>{{0, work.work.jpegs[0]->size()},
                                                                {2, work.work.jpegs[2]->size()}}));
}

TEST(PictureWorkTest, AGentlerPresetsPictureHoldsAtLeastWhatAHarsherOnesLendsIt)
{
    ASSERT_TRUE(VipsBridge::ready());
    // Pictures all but flat, with a faint grain, where a lower quality may
    // give the larger JPEG: ramps of many sizes, grey and in colour, stored
    // as JPEGs and as samples, each made by every preset as a fit makes them.
    // What a harsher preset's picture lends a gentler one (SizeTally) is no
    // more than the gentler one's picture holds, even there.
    const QList<ImageFilter> presets = everyPreset();
    // The fixed seed makes a failure come back on the next run.
    std::mt19937 random(2718);
    // Counts the pairs in which the harsher preset's JPEG is the larger one. Without enough of
    // them the bound below could hold without ever being put to the test; 160 pictures give 480
    // pairs.
    int lowerQualityLarger = 0;
    for (int index = 0; index < 160; ++index) {
        // Sides run from 64 to 363, below every preset's largest side, so nothing is scaled and
        // the presets differ in quality alone.
        const QSize size(64 + static_cast<int>(random() % 300), 64 + static_cast<int>(random() % 300));
        const double base = static_cast<double>(random() % 256);
        // Spread evenly by powers of ten: the rise goes from about 0.3 to 32 and the grain from
        // 0.1 to 2, so nearly flat pictures come up often.
        const double rise = std::pow(10.0, -0.5 + static_cast<double>(random() % 2000) / 1000.0);
        const double grain = std::pow(10.0, -1.0 + static_cast<double>(random() % 1300) / 1000.0);
        const bool colour = random() % 2 == 1;
        const bool storedAsJpeg = random() % 2 == 1;
        vips::VImage picture = faintRamp(size, base, rise, grain, static_cast<int>(random() % 100000));
        // The third band is the inverse of the other two, which gives the colour bands of the JPEG
        // something to code.
        if (colour)
            picture = picture.bandjoin(picture).bandjoin(255 - picture).copy(
                vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        const int bands = colour ? 3 : 1;
        const auto samples = VipsBridge::samples(picture);
        ASSERT_TRUE(samples);
        const QByteArray stored = storedAsJpeg ? VipsBridge::jpeg(picture, 100).value_or(QByteArray()) : *samples;
        CountedWork work(storedAsJpeg ? PictureWork::Stored::jpeg : PictureWork::Stored::plain, size, bands, stored,
                         *samples, presets);
        work.work.run();
        for (size_t gentler = 0; gentler < 3; ++gentler) {
            for (size_t harsher = gentler + 1; harsher < 3; ++harsher) {
                SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height() << " in " << bands
                                                << " bands, presets " << gentler << " and " << harsher);
                const auto& gentle = work.work.jpegs[gentler];
                const auto& harsh = work.work.jpegs[harsher];
                ASSERT_TRUE(gentle && harsh);
                const auto [width, height] =
                    presets[static_cast<qsizetype>(harsher)].targetSize(size.width(), size.height());
                // The loan is what a harsher picture may promise for a gentler one. If it were
                // ever larger than the gentler JPEG, a preset could be ruled out although its
                // document fits.
                EXPECT_GE(gentle->size(), SizeTally::gentlerFloor(harsh->size(), width, height, bands));
                lowerQualityLarger += harsh->size() > gentle->size() ? 1 : 0;
            }
        }
    }
    // The pictures are of the kind that shows it.
    EXPECT_GE(lowerQualityLarger, 10);
}

TEST(SizeTallyTest, AHarsherPicturesLoanIsItsBytesLessTwoBitsForEveryBlockItCodes)
{
    // Two bits for each block of 8 by 8. In grey, 800 by 600 has 100 * 75 = 7500 blocks, or 1875
    // bytes, which leaves 8125. In colour each of the other two bands adds 50 * 38 blocks, so
    // 11300 blocks take off 2825 bytes. 65 by 9 makes 9 by 2 blocks: 36 bits, rounded up to 5
    // bytes, leave 995. Where the cut exceeds the JPEG, the loan stops at 0.
    const struct {
        const char* name;
        qint64 jpeg;
        int width;
        int height;
        int bands;
        qint64 lent;
    } cases[] = {
        {"grey: 8 x 8 blocks", 10'000, 800, 600, 1, 10'000 - 100 * 75 / 4},
        {"colour: and two colour bands at half size", 10'000, 800, 600, 3, 10'000 - (100 * 75 + 2 * 50 * 38) / 4},
        {"partial blocks count whole", 1'000, 65, 9, 1, 1'000 - (9 * 2 * 2 + 7) / 8},
        {"nothing below nought", 100, 800, 600, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SizeTally::gentlerFloor(c.jpeg, c.width, c.height, c.bands), c.lent);
    }
}

TEST(CompressionProof, APresetIsPassedOverOnlyWhenItsDocumentIsOverWhateverAHarsherPresetsPicturesHold)
{
    // Documents whose harsher presets' pictures hold more than print's
    // document: made first, ahead, they must not pass print over when its
    // document fits.
    const QList<CompressPreset> order{CompressPreset::print, CompressPreset::ebook, CompressPreset::screen};
    {
        // The ramp's own pictures: screen's is larger than print's.
        const vips::VImage ramp = faintRamp(QSize(995, 1084), 0, 0.90246, 0.377, 92011);
        CountedWork work(PictureWork::Stored::jpeg, QSize(995, 1084), 1, *VipsBridge::jpeg(ramp, 100), {},
                         everyPreset());
        work.work.run();
        ASSERT_TRUE(work.work.jpegs[0] && work.work.jpegs[2]);
        // Shows first that a harsher preset's picture can really be the larger one, which is the
        // case the rest of the test is about.
        ASSERT_GT(work.work.jpegs[2]->size(), work.work.jpegs[0]->size());
    }
    for (const auto& c : harsherPicturesHoldMore()) {
        SCOPED_TRACE(c.name);
        const qint64 print = compress(c.document, std::nullopt, CompressPreset::print)->data.size();
        // Print's own size is the tightest limit it still meets: a document of exactly the limit
        // fits. A bound just one byte too high would already rule print out here.
        for (const qint64 limit : {print, print + 100}) {
            SCOPED_TRACE(limit);
            Compressor compressor(c.document, std::nullopt);
            compressor.prepare(order, limit);
            EXPECT_FALSE(compressor.surelyOver(CompressPreset::print, limit));
            // What the pictures surely hold is a lower bound, so it may fall short of the real
            // size but must not pass it.
            EXPECT_LE(compressor.surelyHolds(CompressPreset::print), print);
            const auto made = compressor.compressToFile(CompressPreset::print, QString(), limit);
            ASSERT_TRUE(made);
            EXPECT_FALSE(made->over);
            EXPECT_EQ(made->bytes, print);
        }
    }
}

TEST_F(Compression, PicturesMadeAheadGiveTheDocumentsOfOnePresetAtATime)
{
    const QList<CompressPreset> order{CompressPreset::print, CompressPreset::ebook, CompressPreset::screen};
    // No limit in reach: print is likely under it, so only a sample of the
    // other presets' pictures is made ahead; the rest are made with their
    // documents, which come out as when each preset is made alone.
    Compressor compressor(*photos, std::nullopt);
    compressor.prepare(order, photos->size());
    for (const CompressPreset preset : order) {
        SCOPED_TRACE(CompressPresets::raw(preset).toStdString());
        // The limit is the original's size, and each preset's document is smaller than that, so
        // none may be ruled out.
        EXPECT_FALSE(compressor.surelyOver(preset, photos->size()));
        const auto ahead = compressor.compress(preset);
        const auto alone = compress(*photos, std::nullopt, preset);
        ASSERT_TRUE(ahead && alone);
        EXPECT_EQ(ahead->shrunk, alone->shrunk);
        EXPECT_EQ(ahead->data.size(), alone->data.size());
        EXPECT_EQ(pictureStreams(ahead->data), pictureStreams(alone->data));
        EXPECT_EQ(pageCountOf(ahead->data), 3);
    }
}

TEST_F(Compression, APresetIsFoundOverTheLimitOnlyWhenItsDocumentIs)
{
    const QList<CompressPreset> order{CompressPreset::print, CompressPreset::ebook, CompressPreset::screen};
    std::vector<qint64> sizes;
    for (const CompressPreset preset : order)
        sizes.push_back(compress(*photos, std::nullopt, preset)->data.size());
    // Limits just under and at each preset's size: what is found over must
    // be over, and a preset well over a small limit is found so without its
    // document being written.
    for (const qint64 limit : {sizes[0] - 1, sizes[0], sizes[1] - 1, sizes[1], sizes[2] - 1, sizes[2], qint64(1000)}) {
        // A limit one byte under a preset's size must find it too large, while its exact size must
        // let it through. Testing both catches a comparison that is off by one.
        SCOPED_TRACE(limit);
        Compressor compressor(*photos, std::nullopt);
        compressor.prepare(order, limit);
        for (qsizetype i = 0; i < order.size(); ++i) {
            // Checked in one direction only. The bound may leave a preset undecided that is
            // slightly over the limit, but it must not rule out one that fits.
            if (compressor.surelyOver(order[i], limit)) {
                EXPECT_GT(sizes[static_cast<size_t>(i)], limit) << i;
            }
        }
        // Each preset's own pass gives its document, or gives it up only
        // when it is over the limit.
        for (qsizetype i = 0; i < order.size(); ++i) {
            const auto made = compressor.compressToFile(order[i], QString(), limit);
            ASSERT_TRUE(made.has_value());
            if (made->over) {
                EXPECT_GT(sizes[static_cast<size_t>(i)], limit) << i;
                // A pass that gives up has to report more than the limit, but not the document's
                // full size, so the two are not compared here.
                EXPECT_GT(made->bytes, limit) << i;
                EXPECT_FALSE(made->file) << i;
            } else {
                EXPECT_EQ(made->bytes, sizes[static_cast<size_t>(i)]) << i;
            }
            // No preset comes near 1000 bytes, so here giving up is required and not just allowed.
            if (limit == 1000) {
                EXPECT_TRUE(made->over) << i;
            }
        }
        // What was put off ahead is made when asked for, to the same document.
        Compressor again(*photos, std::nullopt);
        again.prepare(order, limit);
        for (qsizetype i = 0; i < order.size(); ++i)
            EXPECT_EQ(again.compress(order[i])->data.size(), sizes[static_cast<size_t>(i)]) << i;
    }
}

TEST(SizeTallyTest, EstimatesTheWholeFromASampleOfItsPictures)
{
    struct Case {
        const char* name;
        int pictures;                                   // expected, holding 100 stored bytes each
        std::vector<std::pair<qint64, qint64>> made;    // sure bytes, stored bytes
        std::optional<qint64> estimate;
        qint64 limit;
        bool over;
        bool under;
    };
    // Ten pictures of 100 stored bytes are expected, 1000 in all. Four made with 160 sure bytes of
    // 400 give 160 * 1000 / 400 = 400; three are too few for an estimate. 400 is 8 percent over
    // 370 and 7 percent under 430, too close to call, while 300 and 500 are clear. With 0, 0, 40
    // and 40 the estimate is 80 * 1000 / 400 = 200. In the row without an estimate, the 400 sure
    // bytes alone already pass 300.
    const std::vector<Case> cases = {
        {"no estimate before the sample", 10, {{40, 100}, {40, 100}, {40, 100}}, std::nullopt, 150, false, false},
        {"the sample scaled to every picture", 10, {{40, 100}, {40, 100}, {30, 100}, {50, 100}}, 400, 300, true, false},
        {"within a tenth over is not trusted", 10, {{40, 100}, {40, 100}, {40, 100}, {40, 100}}, 400, 370, false, false},
        {"within a tenth under is not trusted", 10, {{40, 100}, {40, 100}, {40, 100}, {40, 100}}, 400, 430, false, false},
        {"well under", 10, {{40, 100}, {40, 100}, {40, 100}, {40, 100}}, 400, 500, false, true},
        {"fewer pictures than the sample: all of them", 2, {{40, 100}, {60, 100}}, 100, 50, true, false},
        {"the floor alone over the limit", 10, {{400, 100}}, std::nullopt, 300, true, false},
        {"pictures kept as they are count nothing sure", 10, {{0, 100}, {0, 100}, {40, 100}, {40, 100}}, 200, 150, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SizeTally tally;
        tally.expect(100LL * c.pictures, c.pictures);
        int picture = 0;
        // Each picture gets an object number of its own, so that none is taken for another already
        // counted. The last argument, what the picture lends a gentler filter, plays no part in
        // this test.
        for (const auto& [sure, stored] : c.made)
            tally.count(QPDFObjGen(++picture, 0), sure, stored, 0);
        EXPECT_EQ(tally.estimate(), c.estimate);
        EXPECT_EQ(tally.likelyOver(c.limit), c.over);
        EXPECT_EQ(tally.likelyUnder(c.limit), c.under);
    }
}

TEST(SizeTallyTest, APictureNotYetMadeForAFilterCountsWhatAHarsherFiltersPictureOfItLends)
{
    // Three pictures: the first made for the filter itself, the second for
    // two harsher filters, the third for one; the fourth for none. Each
    // counts what the document surely holds of it, and lends a gentler
    // filter less than that.
    const QPDFObjGen first(1, 0), second(2, 0), third(3, 0);
    // After the picture's id, count() takes the sure bytes, the stored bytes and the bytes lent.
    // The first two pictures have entries in two tallies each, so the sums below show which entry
    // is used.
    SizeTally own, harsher, harshest;
    own.count(first, 100, 500, 90);
    harsher.count(first, 40, 500, 30);
    harsher.count(second, 30, 500, 25);
    harshest.count(second, 35, 500, 22);
    harshest.count(third, 50, 500, 44);
    EXPECT_EQ(own.floor(), 100);
    EXPECT_EQ(own.lent(), 90);
    // With no other tallies to borrow from, just its own picture counts.
    EXPECT_EQ(own.floorWith({}), 100);
    // Its own picture as made; the others at the most a harsher one lends.
    EXPECT_EQ(own.floorWith({&harsher, &harshest}), 100 + 25 + 44);
    // It made the first two itself, so their sure bytes count, 40 and 30, and not the 22 that
    // harshest would lend for the second. Only the third is borrowed: 114 in all.
    EXPECT_EQ(harsher.floorWith({&harshest}), 40 + 30 + 44);
    // A tally with nothing of its own borrows both pictures at the lent values: 55, and not the 70
    // that are sure for the harsher filter.
    EXPECT_EQ(SizeTally().floorWith({&harsher}), 30 + 25);
}

TEST(SizeTallyTest, APresetOverTheLimitIsMadeAheadOnlyUntilItsPicturesSurelyLeaveMoreThanThat)
{
    auto document = PdfDocument::open(SampleDocuments::photoPdf(12, QSize(640, 480), 95));
    std::vector<QPDFObjGen> pictures;
    std::vector<qint64> stored;
    for (auto& page : document.pages()) {
        page.forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, const std::string&) {
            pictures.push_back(image.getObjGen());
            // The raw size, still compressed, as that is what a picture costs the document when it
            // is kept.
            stored.push_back(static_cast<qint64>(image.getRawStreamData()->getSize()));
        });
    }
    ASSERT_EQ(pictures.size(), 12u);
    const ImageFilter print = ImageFilter::forPreset(CompressPreset::print);
    PictureCache every;
    // With a limit that can't be reached, all twelve pictures are made. This first cache gives the
    // sizes from which the bounds for the second are worked out.
    ImageRewriter::prepare(document, {print}, every, std::numeric_limits<qint64>::max());
    // What each picture surely leaves in the document: its JPEG, or the
    // stored picture when that is smaller.
    std::vector<qint64> sure;
    qint64 total = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const auto* jpeg = every.find(pictures[i], print);
        ASSERT_TRUE(jpeg && *jpeg) << i;
        sure.push_back(std::min((*jpeg)->size, stored[i]));
        total += sure.back();
    }

    // They stop once those made surely pass three quarters of the whole,
    // though the sample's estimate puts the document over that long
    // before: no sooner than the largest could pass it, no later than the
    // smallest would (and the one that may be in flight beside the last).
    const qint64 limit = total * 3 / 4;
    // Counts how many pictures it takes until their sum is over the limit. Largest first gives the
    // fewest and smallest first the most: sizes 1, 2 and 6 with a limit of 5 need one picture or
    // all three. The order in which they are really made lies somewhere between.
    const auto countToPass = [&](std::vector<qint64> sizes, bool largestFirst) {
        std::sort(sizes.begin(), sizes.end());
        if (largestFirst)
            std::reverse(sizes.begin(), sizes.end());
        int count = 0;
        qint64 sum = 0;
        for (const qint64 size : sizes) {
            if (sum > limit)
                break;
            sum += size;
            ++count;
        }
        return count;
    };
    const int soonest = countToPass(sure, true);
    const int latest = countToPass(sure, false);
    PictureCache cache;
    ImageRewriter::prepare(document, {print}, cache, limit);
    int made = 0;
    for (const QPDFObjGen id : pictures)
        made += cache.find(id, print) ? 1 : 0;
    EXPECT_GE(made, soonest);
    EXPECT_LE(made, latest + 1);
    // If all twelve were made, the limit would have saved no work.
    EXPECT_LT(made, 12);
    ASSERT_TRUE(cache.tallyOf(print));
    // Stopping must rest on the bytes surely there and not on the estimate, so the tally has to
    // prove it.
    EXPECT_TRUE(cache.tallyOf(print)->surelyOver(limit));
}

// ---- long documents ---------------------------------------------------------

TEST(ImageRewriterTest, EachPictureIsSetAsideAsSoonAsItIsMade)
{
    // Twelve pages, each with a picture of its own: at most as many are in
    // memory at once as are made side by side, and every one still reaches
    // the written document.
    const QByteArray original = SampleDocuments::photoPdf(12, QSize(1200, 900), 95);
    const auto before = pictureStreams(original);
    ASSERT_EQ(before.size(), 12u);
    const ImageFilter ebook = ImageFilter::forPreset(CompressPreset::ebook);
    // The first round has rewrite() make the pictures itself; the second has them made before and
    // taken from the cache. Both must keep to the same bound on memory.
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "made ahead for a fit" : "made for one preset");
        auto document = PdfDocument::open(original);
        PictureCache cache;
        if (ahead)
            ImageRewriter::prepare(document, {ebook}, cache, std::numeric_limits<qint64>::max());
        EXPECT_EQ(ImageRewriter::rewrite(document, ebook, cache), 12);
        // A count of nought would mean that nothing was measured, and the upper bound below would
        // then show nothing.
        EXPECT_GE(cache.mostInMemory(), 1);
        EXPECT_LE(cache.mostInMemory(), 2);
        const auto after = pictureStreams(document.bytes(true));
        ASSERT_EQ(after.size(), 12u);
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_LT(after[i].size(), before[i].size()) << i;
            // 1200 is under ebook's largest side of 1750, so the pictures keep their size and the
            // bytes saved come from the quality alone.
            EXPECT_EQ(jpegSize(after[i]), QSize(1200, 900)) << i;
        }
    }
}

TEST(ImageRewriterTest, AGentlerPresetsPicturesAreNotMadeOnceAHarsherOneIsOverTheLimit)
{
    // Print makes larger pictures than ebook: once ebook's document is found
    // well over the limit from its sample, no print picture is made. Ebook's
    // own pictures are made only until they, and for the other pictures the
    // screen pictures made anyway, surely pass the limit.
    const QByteArray original = SampleDocuments::photoPdf(8, QSize(2000, 1500), 95);
    const qint64 ebookSize = compress(original, std::nullopt, CompressPreset::ebook)->data.size();
    const QList<ImageFilter> order{ImageFilter::forPreset(CompressPreset::print),
                                   ImageFilter::forPreset(CompressPreset::ebook),
                                   ImageFilter::forPreset(CompressPreset::screen)};
    auto document = PdfDocument::open(original);
    std::vector<QPDFObjGen> pictures;
    for (auto& page : document.pages()) {
        page.forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, const std::string&) {
            // The object ids are the keys under which the cache is asked for each picture below.
            pictures.push_back(image.getObjGen());
        });
    }
    PictureCache cache;
    // Ebook's document is then one and a half times the limit, well outside the tenth within which
    // an estimate is not trusted.
    const qint64 limit = ebookSize * 2 / 3;
    ImageRewriter::prepare(document, order, cache, limit);
    int print = 0;
    int ebook = 0;
    int screen = 0;
    for (const QPDFObjGen id : pictures) {
        print += cache.find(id, order[0]) ? 1 : 0;
        ebook += cache.find(id, order[1]) ? 1 : 0;
        screen += cache.find(id, order[2]) ? 1 : 0;
    }
    // Print is gentler than ebook, so with ebook over the limit its pictures would be wasted work.
    // Screen is harsher and may still fit, so all eight of its pictures are made.
    EXPECT_EQ(print, 0);
    EXPECT_EQ(screen, 8);
    EXPECT_LT(ebook, 8);
    ASSERT_TRUE(cache.tallyOf(order[1]) && cache.tallyOf(order[2]));
    // Ebook's tally alone need not pass the limit. Its own pictures, together with what screen's
    // lend for those it never made, must do so, and that is what allows it to stop before all
    // eight.
    EXPECT_GT(cache.tallyOf(order[1])->floorWith({cache.tallyOf(order[2])}), limit);
}
