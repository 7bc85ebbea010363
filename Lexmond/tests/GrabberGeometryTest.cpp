/*
 * Checks the calculations behind a grab with fixed numbers: a selection in display points becomes
 * pixels of the frozen picture, then an image or a reason for failing. Other cases place the size
 * label and the note, name the access key and cap a large photo. The tests share no state. Two
 * frames occur here: pixel rectangles count down from the top, while globalRect and HUD::origin
 * count up from the bottom.
 */
#include "Lexmond/Capture/GrabCapture.h"
#include "Lexmond/Capture/ScreenAccess.h"
#include "Lexmond/Capture/ScreenSelection.h"
#include "Lexmond/Engine/ImageLoader.h"
#include "Lexmond/Hud/HUD.h"
#include <QWidget>
#include "Lexmond/Overlay/OverlayArt.h"

#include "Platform/Capture/MemoryScreenCapture.h"

#include <QCoreApplication>
#include <QImageWriter>
#include <QTemporaryDir>

#include "QtPrinting.h"

#include <gtest/gtest.h>

using namespace Lexmond;

namespace {

TEST(GrabberGeometry, selectionsBecomePixelsOfTheWholeScreen)
{
    // The scale is picture size over display size, so 3024 / 1512 = 2 turns x 100 into 200. The
    // edge case starts at 2800 and is cut to the 3024 - 2800 = 224 pixels left, not the full 600.
    // A display side of zero must give an empty rectangle, as no scale exists.
    const struct {
        const char* name;
        QRectF rect;
        QSizeF display;
        QSize picture;
        QRect expected;
    } cases[] = {
        {"HiDPI", {100, 50, 300, 120}, {1512, 982}, {3024, 1964}, {200, 100, 600, 240}},
        {"scale 1", {100, 50, 300, 120}, {1512, 982}, {1512, 982}, {100, 50, 300, 120}},
        {"cut at the edge", {1400, 900, 300, 200}, {1512, 982}, {3024, 1964}, {2800, 1800, 224, 164}},
        {"a screen of no size", {100, 50, 300, 120}, {0, 982}, {3024, 1964}, {}},
        {"outside the picture", {2000, 50, 30, 30}, {1512, 982}, {1512, 982}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenSelection selection{1, c.rect, c.display, {}};
        const QRect pixels = selection.pixelRect(c.picture.width(), c.picture.height());
        if (c.expected.isEmpty())
            EXPECT_TRUE(pixels.isEmpty());
        else
            EXPECT_EQ(pixels, c.expected);
    }
}

TEST(GrabberGeometry, theCutComesFromTheFrozenScreenOrSaysWhy)
{
    const Platform::FrozenScreen screen = Platform::MemoryScreenCapture::plainScreen(QRect(0, 0, 1512, 982), 2, 9);
    // The 9 in the selection matches the screen's number, which is how the right frozen picture is
    // found among those passed in.
    const auto cut = GrabCapture::capture({9, {100, 50, 300, 120}, {1512, 982}, {}}, {screen});
    ASSERT_TRUE(std::holds_alternative<QImage>(cut));
    EXPECT_EQ(std::get<QImage>(cut).size(), QSize(600, 240));
    EXPECT_EQ(std::get<QImage>(cut), screen.picture.copy(200, 100, 600, 240));

    // The display size of zero makes the pixel rectangle empty, and that is reported as a
    // selection that is too small.
    const auto tooSmall = GrabCapture::capture({9, {100, 50, 300, 120}, {0, 0}, {}}, {screen});
    ASSERT_TRUE(std::holds_alternative<CaptureError>(tooSmall));
    EXPECT_EQ(describe(std::get<CaptureError>(tooSmall)), QStringLiteral("The selection was too small."));
    const auto gone = GrabCapture::capture({4, {100, 50, 300, 120}, {1512, 982}, {}}, {screen});
    ASSERT_TRUE(std::holds_alternative<CaptureError>(gone));
    EXPECT_EQ(describe(std::get<CaptureError>(gone)), QStringLiteral("That display is no longer connected."));
}

TEST(GrabberGeometry, globalRectIsInTheBottomUpDesktopFrame)
{
    // The y axis is turned over: 982 - (50 + 120) = 812. On the second screen its origin is added
    // too, -200 + 1080 - 170 = 710.
    EXPECT_EQ(ScreenSelection::make(1, {100, 50, 300, 120}, {1512, 982}, {0, 0, 1512, 982}).globalRect,
              QRectF(100, 812, 300, 120));
    EXPECT_EQ(ScreenSelection::make(2, {100, 50, 300, 120}, {1920, 1080}, {1512, -200, 1920, 1080}).globalRect,
              QRectF(1612, 710, 300, 120));
    // Qt's frames flip once: a second screen below the main one, in Qt's frame at (1512, 182).
    EXPECT_EQ(GrabCapture::bottomUp(QRectF(1512, 102, 1920, 1080), 982), QRectF(1512, -200, 1920, 1080));
}

TEST(GrabberGeometry, sizeLabelStaysBesideTheSelectionAndOnTheScreen)
{
    const QSizeF screen(1512, 982);
    // The centre lies 34 left of the selection's right edge and 16 below its bottom: 400 - 34 and
    // 170 + 16. It keeps 40 from the screen's sides, hence 1472 and 40 below.
    EXPECT_EQ(OverlayArt::labelCentre({100, 50, 300, 120}, screen), QPointF(366, 186));
    EXPECT_EQ(OverlayArt::labelCentre({100, 900, 300, 70}, screen).y(), 954);
    EXPECT_EQ(OverlayArt::labelCentre({1400, 50, 112, 100}, screen).x(), 1472);
    EXPECT_EQ(OverlayArt::labelCentre({0, 50, 20, 20}, screen).x(), 40);
    EXPECT_EQ(OverlayArt::sizeText({0, 0, 300.4, 119.5}), QStringLiteral("300 × 120"));
}

TEST(GrabberGeometry, noteSitsUnderTheAreaAndInsideItsScreen)
{
    const QList<QRectF> one = {{0, 0, 1512, 944}};
    const QSizeF note(160, 50);
    // Under means a smaller y here: 500 - 50 = 450, with x centred at 550 - 80 = 470. At y 10 the
    // note would start at -40, so it goes on top at 110. The largest x is 1512 - 160 = 1352.
    const struct {
        const char* name;
        QRectF near;
        QList<QRectF> screens;
        QPointF expected;
    } cases[] = {
        {"centred under", {400, 500, 300, 100}, one, {470, 450}},
        {"above near the bottom", {400, 10, 300, 100}, one, {470, 110}},
        {"pushed left", {1480, 500, 30, 100}, one, {1352, 450}},
        // On the top edge the point is outside (half-open) and falls back to the first screen.
        {"a point on the top edge", {756, 944, 0, 0}, one, {676, 894}},
        {"on no screen", {5000, 5000, 10, 10}, {{0, 0, 1512, 944}, {1512, 0, 800, 600}}, {1352, 894}},
        {"second screen", {1600, 300, 100, 100}, {{0, 0, 1512, 944}, {1512, 0, 800, 600}}, {1570, 250}},
        {"no screens", {10, 10, 300, 100}, {}, {80, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HUD::origin(note, c.near, c.screens), c.expected);
    }
}

TEST(GrabberGeometry, accessIsRememberedUnderThisApplicationsKey)
{
    const QString key = ScreenAccess::askedKey();
    EXPECT_NE(key, QStringLiteral("askedForScreenAccess"));
    EXPECT_TRUE(key.startsWith(QStringLiteral("askedForScreenAccess.")));
    EXPECT_TRUE(key.endsWith(QStringLiteral("com.tavrel.kesp")));

    // Either match is enough: the process number with no identifier, or the identifier with a
    // foreign process number.
    EXPECT_TRUE(ScreenAccess::isOwnApp(QCoreApplication::applicationPid(), {}));
    EXPECT_TRUE(ScreenAccess::isOwnApp(1, QStringLiteral("com.tavrel.kesp")));
    EXPECT_FALSE(ScreenAccess::isOwnApp(1, QStringLiteral("com.tavrel.lexmond")));
    EXPECT_FALSE(ScreenAccess::isOwnApp(1, QStringLiteral("org.example.Browser")));
}

TEST(GrabberGeometry, aLargePhotoLoadsCappedAndUpright)
{
    QTemporaryDir folder;
    QImage photo(10000, 5000, QImage::Format_RGB32);
    photo.fill(Qt::white);
    const QString path = folder.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(QImageWriter(path).write(photo));
    // The longer side is capped at 6000 and the other follows in proportion, 5000 × 0.6 = 3000.
    const auto loaded = ImageLoader::load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), QSize(6000, 3000));
}

} // namespace
