// The grabber on a real X11 desktop (Xvfb with openbox): a window shows a
// sentence, the grabber's shortcut pressed through XTEST freezes the screen
// under the overlay, and a drag over the sentence puts it on the real
// clipboard and shows the note beside the area.
#include "Lexmond/Controller/AppDelegate.h"
#include "Lexmond/Hud/HUDView.h"
#include "Lexmond/LexmondTool.h"
#include "LiveDesktop.h"

#include "Platform/tests/support/XTestPointer.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

#ifndef KESP_LEXMOND_PICTURES
#define KESP_LEXMOND_PICTURES "pictures/lexmond"
#endif

namespace {

const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog");

using LiveDesktop::pause;
using LiveDesktop::waitFor;

void press(XTestPointer& keyboard, const QList<xcb_keysym_t>& symbols)
{
    xcb_key_symbols_t* table = xcb_key_symbols_alloc(keyboard.connection());
    QList<xcb_keycode_t> codes;
    for (xcb_keysym_t symbol : symbols) {
        xcb_keycode_t* found = xcb_key_symbols_get_keycode(table, symbol);
        ASSERT_NE(found, nullptr);
        codes.append(found[0]);
        std::free(found);
    }
    xcb_key_symbols_free(table);
    for (xcb_keycode_t code : codes)
        keyboard.key(code, true);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        keyboard.key(*it, false);
}

// A plain page with one sentence in 24-pixel type.
class Page : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(40, 70), sentence);
    }
};

} // namespace

TEST(GrabberLive, TheShortcutAndADragCopyTheSentence)
{
    ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
    QProcess windowManager;
    ASSERT_TRUE(LiveDesktop::ensureWindowManager(windowManager)) << "openbox is needed";
    Page page;
    page.setWindowTitle(QStringLiteral("A page"));
    page.resize(760, 140);
    page.move(200, 200);
    page.show();
    ASSERT_TRUE(waitFor([&] { return page.windowHandle() && page.windowHandle()->isExposed(); }, 5000))
        << QGuiApplication::platformName().toStdString() << " visible " << page.isVisible() << " handle "
        << (page.windowHandle() ? page.windowHandle()->isVisible() : -1);
    pause(300);
    const QRect pageFrame(page.mapToGlobal(QPoint(0, 0)), page.size());

    Lexmond::LexmondTool tool;
    tool.start(true);
    Lexmond::AppDelegate* controller = tool.controller();
    ASSERT_NE(controller, nullptr);
    ASSERT_FALSE(controller->model().hotKeyTaken()) << "the shortcut could not be grabbed";

    XTestPointer pointer;
    pointer.moveTo(pageFrame.topLeft() + QPoint(10, 10));
    press(pointer, {XK_Control_L, XK_Alt_L, XK_Super_L, XK_t});
    ASSERT_TRUE(waitFor([&] { return controller->overlay().isShowing(); })) << "the shortcut brought up no overlay";
    QWidget* overlay = controller->overlay().picker().windows().value(0);
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(waitFor([&] { return overlay->windowHandle() && overlay->windowHandle()->isExposed(); }));
    pause(200);

    const QPoint from = pageFrame.topLeft() + QPoint(25, 30);
    const QPoint to = pageFrame.topLeft() + QPoint(720, 95);
    pointer.moveTo(from);
    pause(100);
    pointer.press();
    pause(100);
    for (int step = 1; step <= 10; ++step) {
        pointer.moveTo(from + (to - from) * step / 10);
        pause(30);
    }
    pause(200);
    QDir().mkpath(QStringLiteral(KESP_LEXMOND_PICTURES));
    const QImage during = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_TRUE(during.save(QStringLiteral(KESP_LEXMOND_PICTURES "/overlay-live.png")));
    pointer.release();

    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(waitFor([&] { return clipboard->text() == sentence; }))
        << "clipboard: " << clipboard->text().toStdString();
    ASSERT_TRUE(waitFor([&] { return controller->hud().panel() != nullptr; }));
    QWidget* note = controller->hud().panel();
    const auto* view = note->findChild<Lexmond::HUDView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(), QStringLiteral("Copied 1 line"));
    // Just under the area, centred on it.
    const QRect area(from, to);
    EXPECT_NEAR(note->geometry().center().x(), area.center().x(), 2);
    EXPECT_NEAR(note->geometry().top(), area.bottom(), 3);
    tool.stop();
}
