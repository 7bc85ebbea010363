/*
 * Checks how colour text becomes components and back, and how gradient presets are found and
 * painted. Painting tests draw a preset into a Bitmap::make image and read single pixels through
 * pixelOf; the painter sits in an inner scope there, so that it has finished before the image is
 * read. The colour grey is the shared expected answer for text that can't be read.
 */
#include "Kadrel/Engine/Bitmap.h"
#include "Kadrel/Engine/GradientPreset.h"
#include "Kadrel/Engine/RGBA.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace Kadrel;

namespace {

struct HexCase {
    const char* text;
    RGBA expected;
};

const RGBA grey = RGBA::midGrey();

// Converting first gives unpremultiplied ARGB whatever format the image is stored in, so results
// compare directly with qRgb values.
QRgb pixelOf(const QImage& image, int x, int y) { return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y); }

} // namespace

TEST(RGBATest, ReadsSixDigitsAndGivesGreyForAnythingElse)
{
    // Outer white space is trimmed and the # may be left out, but exactly six hex digits must
    // remain. Eight digits are refused, not read as a colour with alpha. "#+12345" has the right
    // length, but a sign that a general number parser might accept.
    const HexCase cases[] = {
        {" #0a84ff ", {10 / 255.0, 132 / 255.0, 1, 1}},
        {"#0A84F", grey},
        {"#0A84FF80", grey},
        {"blue", grey},
        {"#FFF", grey},
        {"  #000000\n", {0, 0, 0, 1}},
        {"ffffff", {1, 1, 1, 1}},
        {"#102A43", {16 / 255.0, 42 / 255.0, 67 / 255.0, 1}},
        {"#+12345", grey},
        {"", grey},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RGBA::fromHex(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(RGBATest, WritesUpperCaseHexWithComponentsHeldToRange)
{
    // Half of 255 is 127.5, which rounds up to 128, hex 80.
    EXPECT_EQ(RGBA({1, 0.5, 0, 1}).hex(), u"#FF8000");
    // 1.7 is held to 1 and -0.2 to 0; 0.999 gives 254.7 and so FF. The alpha of 0.3 leaves no
    // trace in the text.
    EXPECT_EQ(RGBA({1.7, -0.2, 0.999, 0.3}).hex(), u"#FF00FF");
    EXPECT_EQ(RGBA::fromHex(QStringLiteral("#0a84ff")).hex(), u"#0A84FF");
}

TEST(GradientPresetTest, TwelvePresetsLookedUpByExactId)
{
    const auto& all = GradientPreset::all();
    ASSERT_EQ(all.size(), 12);
    QStringList ids;
    for (const auto& preset : all)
        ids << preset.id;
    EXPECT_EQ(ids, QStringList({"sunset", "ocean", "grape", "mint", "peach", "sky", "candy", "midnight", "dusk",
                                "aurora", "blossom", "lagoon"}));
    // Matching is case-sensitive, and an empty or unknown id gives sunset, the first preset,
    // instead of failing.
    const std::pair<const char*, const char*> lookups[] = {
        {"lagoon", "lagoon"}, {"", "sunset"}, {"Dusk", "sunset"}, {"rainbow", "sunset"}, {"candy", "candy"}};
    for (const auto& [asked, found] : lookups) {
        SCOPED_TRACE(asked);
        EXPECT_EQ(GradientPreset::named(QString::fromLatin1(asked)).id, QString::fromLatin1(found));
    }
}

TEST(GradientPresetTest, NinetyDegreesRunsFromTopToBottom)
{
    const GradientPreset& sky = GradientPreset::named(QStringLiteral("sky"));
    QImage image = Bitmap::make(40, 30);
    {
        QPainter painter(&image);
        sky.draw(painter, QRectF(0, 0, 40, 30));
    }
    // Pixel centres lie half a pixel inside the edge, so row 0 of 30 is 1/60 of the way down.
    // Green differs by 81 between the two end colours, so a straight blend is already about 1.35
    // off there.
    const auto close = [](QRgb a, QColor b) {
        return std::abs(qRed(a) - b.red()) <= 3 && std::abs(qGreen(a) - b.green()) <= 3 &&
               std::abs(qBlue(a) - b.blue()) <= 3;
    };
    // The first stop at the top edge, the last at the bottom, any column.
    for (int x : {0, 20, 39}) {
        EXPECT_TRUE(close(pixelOf(image, x, 0), QColor(0x89, 0xF7, 0xFE))) << x;
        EXPECT_TRUE(close(pixelOf(image, x, 29), QColor(0x66, 0xA6, 0xFF))) << x;
    }
}

TEST(GradientPresetTest, DrawingIsClippedToTheRectangle)
{
    QImage image = Bitmap::make(40, 40);
    {
        QPainter painter(&image);
        GradientPreset::named(QStringLiteral("sunset")).draw(painter, QRectF(10, 10, 20, 20));
    }
    EXPECT_EQ(qAlpha(pixelOf(image, 5, 5)), 0);
    EXPECT_EQ(qAlpha(pixelOf(image, 35, 20)), 0);
    EXPECT_EQ(qAlpha(pixelOf(image, 20, 20)), 255);
}

TEST(GradientPresetTest, MeshPixelBeyondEveryBlobIsTheBase)
{
    // One blob of radius 0.1 of the diagonal in the top-left corner: the
    // bottom-right corner lies far outside its end circle.
    GradientPreset preset;
    preset.kind = GradientPreset::Kind::mesh;
    preset.base = RGBA::fromHex(QStringLiteral("#2B1055"));
    // The diagonal of 200 x 100 is about 223.6, so the blob reaches some 22 pixels. The centre is
    // about 112 away and must show the base too.
    preset.blobs = {{0.0, 0.0, 0.1, RGBA::fromHex(QStringLiteral("#FF6FD8"))}};
    QImage image = Bitmap::make(200, 100);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        preset.draw(painter, QRectF(0, 0, 200, 100));
    }
    EXPECT_EQ(pixelOf(image, 199, 99), qRgb(0x2B, 0x10, 0x55));
    EXPECT_EQ(pixelOf(image, 100, 50), qRgb(0x2B, 0x10, 0x55));
    EXPECT_NE(pixelOf(image, 0, 0), qRgb(0x2B, 0x10, 0x55));
}

TEST(GradientPresetTest, TwelveSwatchesOfTheRightSize)
{
    const auto& thumbnails = GradientPreset::thumbnails();
    ASSERT_EQ(thumbnails.size(), 12);
    for (const auto& preset : GradientPreset::all()) {
        SCOPED_TRACE(preset.id.toStdString());
        ASSERT_TRUE(thumbnails.contains(preset.id));
        // value() gives a default image for a missing id, hence the contains() check before it.
        const QImage& swatch = thumbnails.value(preset.id);
        EXPECT_EQ(swatch.size(), QSize(132, 84));
        // Opaque everywhere and not one flat colour.
        EXPECT_EQ(qAlpha(pixelOf(swatch, 0, 0)), 255);
        EXPECT_EQ(qAlpha(pixelOf(swatch, 131, 83)), 255);
        EXPECT_NE(pixelOf(swatch, 2, 2), pixelOf(swatch, 129, 81));
    }
}
