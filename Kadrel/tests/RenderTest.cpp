/*
 * Renders small made-up screenshots and reads pixels back, using a Layout to know where the card,
 * the title bar and the image should lie. A limit of 0 asks render for the full size, while a
 * positive one caps the preview. plain() strips the settings down so that one effect at a time can
 * be seen. The blurred background is also tested on its own, and the last test compares previews
 * with shrunken full-size pictures byte by byte.
 */
#include "Kadrel/Engine/BlurredBackground.h"
#include "Kadrel/Engine/Layout.h"
#include "Kadrel/Engine/Render.h"
#include "Kadrel/tests/TestShots.h"

#include <gtest/gtest.h>

using namespace Kadrel;
using namespace KadrelTest;

namespace {

// No shadow and square corners, so a sampled pixel shows only the background, the card or the
// effect a test turns on. Padding keeps its default, which leaves a margin round the card.
FrameSettings plain(BackgroundKind kind = BackgroundKind::none)
{
    FrameSettings settings;
    settings.backgroundKind = kind;
    settings.shadow = 0;
    settings.cornerRadius = 0;
    return settings;
}

} // namespace

TEST(RenderTest, PreviewIsCappedAndNeverEnlarged)
{
    const Shot big = shotOf(filled(2400, 1600, Qt::white), 2);
    const QImage preview = render(big, FrameSettings(), 1800, false);
    EXPECT_EQ(preview.size(), QSize(1800, 1269));  // 2714 x 1914 scaled by 1800 / 2714
    EXPECT_EQ(render(big, FrameSettings(), 0, true).size(), QSize(2714, 1914));
    // A limit above the canvas's size leaves it alone instead of stretching it.
    EXPECT_EQ(render(big, FrameSettings(), 20000, false).size(), QSize(2714, 1914));

    const Shot small = shotOf(filled(400, 300, Qt::white));
    const Layout layout(FrameSettings(), 400, 300, 1);
    // The canvas here is 456 x 356, with 28 pixels of padding on each side, so 1800 changes
    // nothing while 300 shrinks it.
    EXPECT_EQ(render(small, FrameSettings(), 1800, false).size(), layout.canvas.toSize());
    EXPECT_EQ(render(small, FrameSettings(), 300, false).width(), 300);
    EXPECT_EQ(render(small, FrameSettings(), 1800, false).format(), Bitmap::format);
}

TEST(RenderTest, CardEdgesLieOnWholePixels)
{
    FrameSettings settings = plain(BackgroundKind::solid);
    settings.solidHex = QStringLiteral("#FF0000");
    settings.cornerRadius = 12;
    const QImage out = render(shotOf(filled(300, 200, QColor(0, 0, 255))), settings, 0, true);
    const Layout layout(settings, 300, 200, 1);
    // With 20 pixels of padding the card covers columns 20 to 319, so x + 299 is its last column
    // and x + 300 is background again. An edge off the pixel grid would blend red and blue and
    // fail the exact comparisons.
    const int x = int(layout.card.x());
    const int y = int(layout.card.y());
    const int midY = y + 100;
    EXPECT_EQ(at(out, x - 1, midY), qRgb(255, 0, 0));
    EXPECT_EQ(at(out, x, midY), qRgb(0, 0, 255));
    EXPECT_EQ(at(out, x + 299, midY), qRgb(0, 0, 255));
    EXPECT_EQ(at(out, x + 300, midY), qRgb(255, 0, 0));
    EXPECT_EQ(at(out, x + 150, y - 1), qRgb(255, 0, 0));
    EXPECT_EQ(at(out, x + 150, y), qRgb(0, 0, 255));
    // The rounded corner cuts the screenshot's own corner.
    EXPECT_EQ(at(out, x, y), qRgb(255, 0, 0));
}

TEST(RenderTest, ShadowFallsBelowTheCardAndOnlyAboveTheThreshold)
{
    const Shot shot = shotOf(filled(300, 200, QColor(40, 160, 90)));
    // Built from the defaults although plain() settings are drawn: the test relies on background
    // kind, shadow and corner radius not moving the card.
    const Layout layout(FrameSettings(), 300, 200, 1);
    const int cx = int(layout.card.center().x());
    // QRectF::bottom() is top plus height, 20 + 200, so this is row 226, the seventh below the
    // card; the other sample is row 14, the sixth above it.
    const int below = int(layout.card.bottom()) + 6;
    const int above = int(layout.card.top()) - 6;
    for (double shadow : {0.0, 0.005}) {
        SCOPED_TRACE(shadow);
        FrameSettings settings = plain();
        settings.shadow = shadow;
        const QImage out = render(shot, settings, 0, true);
        EXPECT_EQ(qAlpha(at(out, cx, below)), 0);
        EXPECT_EQ(qAlpha(at(out, cx, above)), 0);
    }
    FrameSettings settings = plain();
    settings.shadow = 1;
    const QImage out = render(shot, settings, 0, true);
    // The shadow is pushed downwards, so it must be clearly stronger under the card than over it;
    // the margin of 20 levels keeps rounding from deciding the test.
    EXPECT_GT(qAlpha(at(out, cx, below)), qAlpha(at(out, cx, above)) + 20);
    // The screenshot itself is untouched by its shadow.
    for (QPoint p : {QPoint(int(layout.image.left()), int(layout.image.bottom()) - 1), layout.image.center().toPoint()})
        EXPECT_EQ(at(out, p.x(), p.y()), qRgb(40, 160, 90));
}

TEST(RenderTest, NoneLeavesThePaddingTransparent)
{
    const Shot shot = shotOf(filled(300, 200, Qt::black));
    const QImage out = render(shot, plain(), 0, true);
    EXPECT_TRUE(out.hasAlphaChannel());
    EXPECT_EQ(qAlpha(at(out, 0, 0)), 0);
    EXPECT_EQ(qAlpha(at(out, out.width() - 1, out.height() / 2)), 0);
    EXPECT_EQ(at(out, out.width() / 2, out.height() / 2), qRgb(0, 0, 0));
    // With the default shadow, a far corner of the padding stays clear too.
    FrameSettings shadowed = plain();
    shadowed.shadow = 0.5;
    EXPECT_EQ(qAlpha(at(render(shot, shadowed, 0, true), 0, 0)), 0);
}

TEST(RenderTest, BorderIsInsideTheCardAndScalesWithTheUnit)
{
    FrameSettings settings = plain();
    settings.border = 8;
    settings.borderDark = false;
    // 8 points at unit 3 make 24 pixels, so offsets 0, 12 and 23 are the border's first, middle
    // and last columns and 24 is the first one past it.
    const QImage out = render(shotOf(filled(300, 300, Qt::black), 3), settings, 0, true);
    const Layout layout(settings, 300, 300, 3);
    const int x = int(layout.card.x());
    const int y = int(layout.card.center().y());
    EXPECT_EQ(qAlpha(at(out, x - 1, y)), 0);
    // White at 50 % over black, all 24 pixels of it, then the screenshot.
    for (int i : {0, 12, 23}) {
        const QRgb p = at(out, x + i, y);
        EXPECT_NEAR(qRed(p), 128, 2) << i;
        EXPECT_EQ(qAlpha(p), 255) << i;
    }
    EXPECT_EQ(at(out, x + 24, y), qRgb(0, 0, 0));

    settings.borderDark = true;
    const QImage dark = render(shotOf(filled(300, 300, Qt::white), 3), settings, 0, true);
    // 255 x 0.55 is 140.25. The position worked out above still fits, since the border's colour
    // does not change the layout.
    EXPECT_NEAR(qRed(at(dark, x + 10, y)), 140, 2);  // black at 45 % over white
}

TEST(RenderTest, TitleBarTakesTheTopColourWithoutInsetAndTheEdgeColourWithIt)
{
    // The two bands must give different top and edge colours, or the inset half of the test could
    // not tell which one was used; the last line guards that.
    const Shot shot = shotOf(banded(400, 300, 3, QColor(250, 250, 250), QColor(20, 20, 20)), 2);
    FrameSettings settings = plain();
    settings.chrome = true;
    const QImage bare = render(shot, settings, 0, true);
    const Layout layout(settings, 400, 300, 2);
    const int barY = int(layout.card.y()) + 5;
    const int right = int(layout.card.right()) - 20;
    EXPECT_EQ(at(bare, right, barY), shot.topColor.toColor().rgb());
    // The three buttons at 20, 40 and 60 points along the bar's middle line.
    const int middle = int(layout.card.y() + layout.titleBarHeight / 2);
    const QRgb buttons[] = {qRgb(255, 95, 87), qRgb(254, 188, 46), qRgb(40, 200, 64)};
    // At unit 2, 20 points are 40 pixels, so the centres lie 40, 80 and 120 pixels from the card's
    // left edge.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(bare, int(layout.card.x()) + 40 * (i + 1), middle), buttons[i]) << i;

    settings.inset = 10;
    const QImage inset = render(shot, settings, 0, true);
    // The inset widens the card from 400 to 440 pixels, so the first layout's right edge no longer
    // fits.
    const Layout insetLayout(settings, 400, 300, 2);
    EXPECT_EQ(at(inset, int(insetLayout.card.right()) - 20, int(insetLayout.card.y()) + 5), shot.edgeColor.toColor().rgb());
    EXPECT_NE(shot.edgeColor, shot.topColor);
}

TEST(RenderTest, BackgroundsFillTheCanvas)
{
    const Shot shot = shotOf(banded(200, 100, 50, Qt::yellow, Qt::darkBlue));
    for (const auto& preset : {QStringLiteral("sunset"), QStringLiteral("dusk"), QStringLiteral("unknown")}) {
        FrameSettings settings = plain(BackgroundKind::gradient);
        settings.gradientID = preset;
        const QImage out = render(shot, settings, 0, true);
        EXPECT_EQ(qAlpha(at(out, 0, 0)), 255) << preset.toStdString();
        EXPECT_EQ(qAlpha(at(out, out.width() - 1, out.height() - 1)), 255) << preset.toStdString();
    }
    FrameSettings solid = plain(BackgroundKind::solid);
    solid.solidHex = QStringLiteral("no colour");
    const QRgb grey = at(render(shot, solid, 0, true), 0, 0);
    EXPECT_NEAR(qRed(grey), 128, 1);
    EXPECT_EQ(qRed(grey), qBlue(grey));

    const QImage blurred = render(shot, plain(BackgroundKind::blur), 0, true);
    EXPECT_EQ(qAlpha(at(blurred, 0, 0)), 255);
    EXPECT_EQ(qAlpha(at(blurred, blurred.width() - 1, blurred.height() - 1)), 255);
}

TEST(RenderTest, BlurredBackgroundThatCannotBeMadeIsMidGrey)
{
    Shot shot = shotOf(filled(200, 100, Qt::red));
    // The blur is made from the shot's preview, not its full image, so emptying the preview alone
    // makes it fail; render then has to fill the canvas itself, opaque.
    shot.preview = QImage();
    const QImage out = render(shot, plain(BackgroundKind::blur), 0, true);
    const QRgb corner = at(out, 0, 0);
    EXPECT_EQ(qAlpha(corner), 255);
    EXPECT_NEAR(qRed(corner), 128, 1);
    EXPECT_EQ(qRed(corner), qGreen(corner));
    EXPECT_EQ(qRed(corner), qBlue(corner));
}

TEST(RenderTest, BlurredBackgroundIsSmallOpaqueAndWithoutADarkRim)
{
    const QImage picture = filled(640, 400, QColor(200, 60, 60));
    const QImage small = blurredBackground(picture, QSizeF(2000, 1000));
    // The longer side is brought to 320 and the other follows: 1000 x 320 / 2000 = 160, and for
    // the tall canvas below 100 x 320 / 4000 = 8.
    EXPECT_EQ(small.size(), QSize(320, 160));
    // A one-colour picture stays one colour at the edges: no rim from outside.
    const QRgb corner = at(small, 0, 0);
    const QRgb middle = at(small, 160, 80);
    EXPECT_EQ(qAlpha(corner), 255);
    EXPECT_NEAR(qRed(corner), qRed(middle), 2);
    EXPECT_NEAR(qGreen(corner), qGreen(middle), 2);
    // More saturated than the picture: red further from its grey.
    EXPECT_GT(qRed(middle) - qGreen(middle), 200 - 60);
    EXPECT_EQ(blurredBackground(picture, QSizeF(100, 4000)).size(), QSize(8, 320));
    EXPECT_TRUE(blurredBackground(QImage(), QSizeF(100, 100)).isNull());
}

// The preview is drawn at its own scale, not shrunk from a full-size
// drawing; it must still look like the full-size picture scaled down: the
// shadow, the card, the title bar and the background where they are there.
TEST(RenderTest, APreviewLooksLikeTheFullSizePictureScaledDown)
{
    // One colour to each quarter, so a picture drawn shifted or turned would differ over wide
    // areas.
    QImage picture = filled(2400, 1500, QColor(220, 50, 47));
    {
        QPainter painter(&picture);
        painter.fillRect(1200, 0, 1200, 750, QColor(40, 160, 70));
        painter.fillRect(0, 750, 1200, 750, QColor(38, 110, 230));
        painter.fillRect(1200, 750, 1200, 750, QColor(245, 200, 40));
    }
    const Shot shot = shotOf(picture, 2);
    struct Case {
        const char* name;
        FrameSettings settings;
    };
    FrameSettings titled;
    titled.chrome = true;
    FrameSettings bordered = plain(BackgroundKind::solid);
    bordered.border = 4;
    bordered.cornerRadius = 20;
    bordered.shadow = 1;
    FrameSettings floating = plain();
    floating.shadow = 1;
    floating.cornerRadius = 12;
    const Case cases[] = {{"defaults", FrameSettings()}, {"title bar", titled}, {"solid, border, full shadow", bordered},
                          {"shadow on nothing", floating}, {"blurred", plain(BackgroundKind::blur)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage preview = render(shot, c.settings, 600, false);
        const QImage full = render(shot, c.settings, 0, true);
        ASSERT_FALSE(preview.isNull());
        ASSERT_FALSE(full.isNull());
        // Scaled to the preview's exact size, ignoring the ratio, and turned to its format,
        // because the loop reads both images by the same row and byte index.
        const QImage shrunk = full.scaled(preview.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(preview.format());
        double total = 0;
        int worst = 0;
        qsizetype far = 0;
        for (int y = 0; y < preview.height(); ++y) {
            const uchar* a = preview.constScanLine(y);
            const uchar* b = shrunk.constScanLine(y);
            // Four bytes a pixel are compared, alpha included, which is what checks the shadow
            // over a transparent background.
            for (int i = 0; i < preview.width() * 4; ++i) {
                const int d = std::abs(int(a[i]) - int(b[i]));
                total += d;
                worst = std::max(worst, d);
                far += d > 24;
            }
        }
        // For a 600 x 400 preview this is 960,000, so the average may differ by less than one
        // level of 255 and fewer than 11,520 channels may be far off.
        const double channels = double(preview.width()) * preview.height() * 4;
        EXPECT_LT(total / channels, 1.0) << "worst " << worst;
        // Only along sharp edges (the screenshot's own, drawn from its small
        // copy) may a few pixels differ much.
        EXPECT_LT(double(far) / channels, 0.012) << far << " channels far off, worst " << worst;
    }
}
