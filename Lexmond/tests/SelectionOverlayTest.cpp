/*
 * Drives a selection overlay with synthetic mouse and key events on in-memory screens and checks
 * what its completion receives. Each fixture test starts the overlay with a callback that counts
 * its calls and stores the result, sends events to one of the picker's windows, then reads both.
 * Ending it, by a drag or a cancel, must call the completion once and give up the hot key held
 * meanwhile. The picture test, built only when KESP_LEXMOND_PICTURES is defined, paints the
 * overlay art and compares pixels.
 */
#include "Lexmond/Overlay/OverlayArt.h"
#include "Lexmond/Overlay/SelectionOverlay.h"

#include "ToolKit/HotKeys/HotKeys.h"

#include "Platform/Capture/MemoryScreenCapture.h"
#include "Platform/HotKeys/MemoryHotKeyBackend.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "QtPrinting.h"

#include <gtest/gtest.h>

using namespace Lexmond;

namespace {

class SelectionOverlayTest : public ::testing::Test {
public:
    SelectionOverlayTest()
    {
        auto backend = std::make_unique<Platform::MemoryHotKeyBackend>();
        // The raw pointer is taken before the move, because hotKeys owns the backend afterwards;
        // it is valid only as long as hotKeys lives.
        keys = backend.get();
        hotKeys = std::make_unique<ToolKit::HotKeys>(std::move(backend));
        overlay = std::make_unique<SelectionOverlay>(*hotKeys, false);
    }

    void begin(QList<Platform::FrozenScreen> screens = {})
    {
        if (screens.isEmpty())
            screens = {Platform::MemoryScreenCapture::plainScreen(QRect(0, 0, 1512, 982), 1, 3)};
        overlay->begin(screens, QPointF(50, 50), [this](std::optional<ScreenSelection> selection) {
            ++calls;
            result = selection;
        });
    }

    // QList::value gives null for an index out of range, so callers must allow for a missing
    // window.
    QWidget* window(int index = 0) const { return overlay->picker().windows().value(index); }

    static void mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt reports the buttons still held after the event: none on a release, the pressed one on
        // a press or move. A move names no button of its own.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::NoModifier);
        // sendEvent returns only after the target has handled the event, so a test can check the
        // outcome on the next line without an event loop.
        QApplication::sendEvent(target, &event);
    }

    void drag(QPointF from, QPointF to, int screen = 0)
    {
        QWidget* target = window(screen);
        // A fatal assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(target, nullptr);
        mouse(target, QEvent::MouseButtonPress, from);
        mouse(target, QEvent::MouseMove, to);
        mouse(target, QEvent::MouseButtonRelease, to);
    }

    int escapes() const { return hotKeys->count(QStringLiteral("lexmond")); }

    Platform::MemoryHotKeyBackend* keys = nullptr;
    // Declared before overlay so that it is destroyed after it, since the overlay was built on a
    // reference to this object.
    std::unique_ptr<ToolKit::HotKeys> hotKeys;
    std::unique_ptr<SelectionOverlay> overlay;
    int calls = 0;
    std::optional<ScreenSelection> result;
};

TEST_F(SelectionOverlayTest, dragsBecomeWholeSelectionsOrNothing)
{
    // Outward rounding takes 10.3 to 10 and 60.5 to 61, a width of 51. The 3.9-wide drag would
    // also round out to 4, yet it is refused while 4 × 4 passes, so the minimum applies to the
    // drag before rounding. At the edge, 1512 - 1400 leaves 112 and 982 - 900 leaves 82.
    const struct {
        const char* name;
        QPointF from;
        QPointF to;
        std::optional<QRectF> expected;
    } cases[] = {
        {"fractions made whole outwards", {10.3, 20.7}, {60.5, 50.8}, QRectF(10, 20, 51, 31)},
        {"too narrow", {10, 10}, {13.9, 110}, std::nullopt},
        {"a click", {10, 10}, {10, 10}, std::nullopt},
        {"exactly 4 × 4", {10, 10}, {14, 14}, QRectF(10, 10, 4, 4)},
        {"stops at the edge", {1400, 900}, {1700, 1200}, QRectF(1400, 900, 112, 82)},
        {"dragged up and left", {60, 60}, {20, 30}, QRectF(20, 30, 40, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        result.reset();
        begin();
        EXPECT_EQ(escapes(), 1);
        drag(c.from, c.to);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(overlay->isShowing());
        EXPECT_EQ(escapes(), 0);
        // Fatal, because the checks below dereference the result.
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(result->rect, *c.expected);
            EXPECT_EQ(result->displayID, 3u);
            EXPECT_EQ(result->displaySize, QSizeF(1512, 982));
        }
    }
}

TEST_F(SelectionOverlayTest, everyWayOfCancellingEndsItOnce)
{
    const struct {
        const char* name;
        std::function<void(SelectionOverlayTest&)> act;
    } cases[] = {
        {"Escape twice",
         [](SelectionOverlayTest& t) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(t.window(), &press);
             t.overlay->cancel();
         }},
        {"Escape as a shortcut, then a right click",
         [](SelectionOverlayTest& t) {
             QWidget* target = t.window();
             EXPECT_TRUE(t.keys->deliver(53, 0, true));
             if (target)
                 mouse(target, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
         }},
        {"a right click", [](SelectionOverlayTest& t) { mouse(t.window(), QEvent::MouseButtonPress, {5, 5}, Qt::RightButton); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        // Starts with a value, so an empty result afterwards proves that the completion delivered
        // it.
        result = ScreenSelection{};
        begin();
        c.act(*this);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(result.has_value());
        EXPECT_EQ(escapes(), 0);
    }
}

TEST_F(SelectionOverlayTest, aSecondBeginKeepsTheFirstCompletion)
{
    begin();
    int second = 0;
    // The second call asks for another screen with ID 5; neither its screen nor its completion may
    // replace the first, so ID 3 comes back.
    overlay->begin({Platform::MemoryScreenCapture::plainScreen(QRect(0, 0, 800, 600), 1, 5)}, {},
                   [&](std::optional<ScreenSelection>) { ++second; });
    EXPECT_EQ(overlay->picker().windows().size(), 1);
    EXPECT_EQ(escapes(), 1);
    drag({10, 10}, {100, 100});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(second, 0);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->displayID, 3u);
}

TEST_F(SelectionOverlayTest, eachScreenHasItsWindowAndEitherEndsBoth)
{
    begin({Platform::MemoryScreenCapture::plainScreen(QRect(0, 0, 1512, 982), 2, 3),
           Platform::MemoryScreenCapture::plainScreen(QRect(1512, 0, 1920, 1080), 1, 4)});
    ASSERT_EQ(overlay->picker().windows().size(), 2);
    // Positions are local to the second window, and the expected rectangle is relative to that
    // screen: x stays 100, although the screen itself starts at 1512.
    drag({100, 50}, {400, 170}, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(overlay->isShowing());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->displayID, 4u);
    EXPECT_EQ(result->rect, QRectF(100, 50, 300, 120));
    EXPECT_EQ(result->displaySize, QSizeF(1920, 1080));
}

#ifdef KESP_LEXMOND_PICTURES
TEST(OverlayPicture, selectionOverAScreen)
{
    // A pale desktop with a line of text, as the overlay would freeze it.
    QImage picture(1512, 982, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0xE9, 0xEC, 0xF2));
    QPainter painter(&picture);
    painter.fillRect(QRect(80, 30, 700, 400), Qt::white);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(110, 100), QStringLiteral("Grab this sentence from the screen."));
    OverlayArt{QRectF(100, 50, 300, 120), std::nullopt, true}.paint(painter, QSizeF(1512, 982));
    // Painting must end before the picture is saved and its pixels are read.
    painter.end();
    QDir().mkpath(QStringLiteral(KESP_LEXMOND_PICTURES));
    ASSERT_TRUE(picture.save(QStringLiteral(KESP_LEXMOND_PICTURES "/overlay.png")));
    // Outside the selection is dimmed; inside it is not.
    EXPECT_LT(qGray(picture.pixel(40, 600)), 0xE9 - 20);
    // This point lies within the selection (100 to 400 across, 50 to 170 down), on the white panel
    // and below the line of text.
    EXPECT_EQ(picture.pixel(250, 140), QColor(Qt::white).rgb());
}
#endif

} // namespace
