// The grabber on a real X11 desktop (Xvfb with openbox): a window shows a
// sentence, the grabber's shortcut pressed through XTEST freezes the screen
// under the overlay, and a drag over the sentence puts it on the real
// clipboard and shows the note beside the area.
#include "Lexmond/Controller/AppDelegate.h"
#include "Lexmond/Hud/HUDView.h"
#include "Lexmond/LexmondTool.h"
#include "Platform/Capture/PickerWindow.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/ScreenPicture.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#ifndef KESP_LEXMOND_PICTURES
#define KESP_LEXMOND_PICTURES "pictures/lexmond"
#endif

namespace {

const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog");

using TestSupport::waitFor;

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
    TestSupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
    Page page;
    page.setWindowTitle(QStringLiteral("A page"));
    page.resize(760, 140);
    page.move(200, 200);
    page.show();
    ASSERT_TRUE(TestSupport::waitForExposed(&page))
        << QGuiApplication::platformName().toStdString() << " visible " << page.isVisible() << " handle "
        << (page.windowHandle() ? page.windowHandle()->isVisible() : -1);
    ASSERT_TRUE(waitFor([&] { return page.isActiveWindow(); })) << "the window manager never took the page in";
    const QRect pageFrame(page.mapToGlobal(QPoint(0, 0)), page.size());

    Lexmond::LexmondTool tool;
    tool.start(true);
    Lexmond::AppDelegate* controller = tool.controller();
    ASSERT_NE(controller, nullptr);
    ASSERT_FALSE(controller->model().hotKeyTaken()) << "the shortcut could not be grabbed";

    TestSupport::XTestInput pointer;
    pointer.moveTo(pageFrame.topLeft() + QPoint(10, 10));
    ASSERT_TRUE(pointer.pressKeys({XK_Control_L, XK_Alt_L, XK_Super_L, XK_t}));
    ASSERT_TRUE(waitFor([&] { return controller->overlay().isShowing(); })) << "the shortcut brought up no overlay";
    Platform::PickerWindow* overlay = controller->overlay().picker().windows().value(0);
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(TestSupport::waitForExposed(overlay));

    // Each step once the overlay has had the last: the pointer where it was
    // sent, the press that starts the area, the area reaching its far corner.
    const QPoint from = pageFrame.topLeft() + QPoint(25, 30);
    const QPoint to = pageFrame.topLeft() + QPoint(720, 95);
    const QPointF fromThere = overlay->mapFromGlobal(QPointF(from));
    const QPointF toThere = overlay->mapFromGlobal(QPointF(to));
    pointer.moveTo(from);
    ASSERT_TRUE(waitFor([&] { return overlay->state().cursor == fromThere; })) << "the overlay never had the pointer";
    pointer.press();
    ASSERT_TRUE(waitFor([&] { return overlay->state().selection.has_value(); })) << "the overlay never saw the press";
    ASSERT_TRUE(pointer.glide(from, to, 10)) << "a step of the drag was never handled";
    ASSERT_TRUE(waitFor([&] { return overlay->state().selection == QRectF(fromThere, toThere); }))
        << "the area never reached the far corner";
    // Drawn now: the grab goes through Qt's connection after the drawing.
    overlay->repaint();
    EXPECT_TRUE(TestSupport::saveScreenPicture(QStringLiteral(KESP_LEXMOND_PICTURES "/overlay-live.png")));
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
