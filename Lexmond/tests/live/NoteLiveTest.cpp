// The grabber's note on a real X11 desktop (Xvfb with openbox): a note
// without a button lets a click through to the window lying under it, a
// note with a button takes the click on its button, and the tray popup (made
// through a tray bar of the test's own) takes a picture handed to it as a drop,
// stays open through a real drag from another program and takes its drop,
// and closes at a click elsewhere.
#include "TrayServices.h"

#include "Lexmond/Capture/GrabCapture.h"
#include "Lexmond/Controller/AppDelegate.h"
#include "Lexmond/Controller/Services.h"
#include "Lexmond/Hud/HUD.h"
#include "Lexmond/Hud/HUDView.h"
#include "Lexmond/LexmondTool.h"
#include "Lexmond/Sound/SoundBox.h"

#include "ToolKit/Design/Controls/FrostButton.h"

#include "Platform/Input/MouseMonitor.h"
#include "Platform/Time/ManualScheduler.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/Live/Desktop.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/SentencePicture.h"
#include "TestSupport/Live/TrayBar.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using TestSupport::waitFor;

// A window that counts the presses it is given, and where.
class Target : public QWidget {
public:
    int presses = 0;
    QPoint lastPress;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0xE8, 0xEE, 0xF4)); }
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        lastPress = event->position().toPoint();
    }
};

class NoteLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
        ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
        target.setWindowTitle(QStringLiteral("Under the note"));
        target.resize(700, 300);
        target.move(200, 200);
        target.show();
        ASSERT_TRUE(TestSupport::waitForExposed(&target));
        TestSupport::Desktop desktop;
        ASSERT_TRUE(waitFor([&] { return desktop.manages(target.winId()); }))
            << "the window manager never took the target in";
        tool.start(false);
        controller = tool.controller();
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        tool.stop();
        windowManager.stop();
    }

    // Shows a note centred over the target window and waits until the X
    // server shows it. It stays until the test moves the notes' clock.
    QWidget* showNote(const Lexmond::HUDMessage& message)
    {
        const QRect frame(target.mapToGlobal(QPoint(0, 0)), target.size());
        // A thin area across the target's middle: the note goes just under it.
        const QRectF area(frame.center().x() - 100, frame.center().y() - 60, 200, 20);
        controller->show(message, Lexmond::SoundBox::nothing(),
                         Lexmond::GrabCapture::bottomUp(area, Lexmond::GrabCapture::mainScreenHeight()));
        scheduler.flush();
        QWidget* note = controller->hud().panel();
        if (!note)
            return nullptr;
        if (!TestSupport::waitForExposed(note))
            return nullptr;
        return note;
    }

    TestSupport::WindowManager windowManager;
    Target target;
    // The notes' timers run on this clock, not the wall's.
    Platform::ManualScheduler scheduler;
    Lexmond::LexmondTool tool{[this] {
        const Lexmond::Services program = Lexmond::Services::program();
        return Lexmond::Services{program.settings, program.history, program.clipboard,      program.capture,
                                 program.sound,    scheduler,       program.hotKeys,        program.showsTrayItem,
                                 program.chooseImageFile, program.showOverlayWindows, program.pointer,
                                 program.drags};
    }};
    Lexmond::AppDelegate* controller = nullptr;
    TestSupport::XTestInput pointer;
};

TEST_F(NoteLive, aClickOnANoteWithoutAButtonReachesTheWindowUnderIt)
{
    QWidget* note = showNote({QStringLiteral("checkmark.circle.fill"), QStringLiteral("Copied 3 lines"), std::nullopt, {}});
    ASSERT_NE(note, nullptr);
    const QRect noteFrame = note->geometry();
    const QRect targetFrame(target.mapToGlobal(QPoint(0, 0)), target.size());
    // The note lies over the target, and the click goes to the middle of its plate.
    ASSERT_TRUE(targetFrame.contains(noteFrame)) << "note at " << noteFrame.x() << ',' << noteFrame.y();
    const QPoint spot = noteFrame.topLeft() + QPoint(noteFrame.width() / 2, 12 + 20);
    pointer.moveTo(spot);
    // The pointer passes through the note: the window under it has it.
    ASSERT_TRUE(waitFor([&] { return target.underMouse(); })) << "the note holds the pointer";
    ASSERT_EQ(controller->hud().panel(), note) << "the note left before the click";
    ASSERT_TRUE(note->isVisible());
    pointer.press();
    pointer.release();
    ASSERT_TRUE(waitFor([&] { return target.presses > 0; })) << "the note swallowed the click";
    EXPECT_EQ(target.presses, 1);
    EXPECT_EQ(target.mapToGlobal(target.lastPress), spot);
    // It was still there when the click went through it, and leaves on its clock.
    EXPECT_EQ(controller->hud().panel(), note);
    scheduler.advance(Lexmond::HUD::shownSeconds - 0.01);
    EXPECT_EQ(controller->hud().panel(), note);
    scheduler.advance(0.02);
    EXPECT_EQ(controller->hud().panel(), nullptr);
}

TEST_F(NoteLive, aNoteWithAButtonTakesTheClickOnItsButton)
{
    int offered = 0;
    QWidget* note = showNote({QStringLiteral("checkmark.circle.fill"), QStringLiteral("Copied 1 line"),
                              QStringLiteral("Copy QR code instead"), [&] { ++offered; }});
    ASSERT_NE(note, nullptr);
    const auto* button = note->findChild<ToolKit::FrostButton*>();
    ASSERT_NE(button, nullptr);
    const QPoint spot = button->mapToGlobal(button->rect().center());
    pointer.moveTo(spot);
    ASSERT_TRUE(waitFor([&] { return button->underMouse(); })) << "the button never had the pointer";
    pointer.press();
    pointer.release();
    ASSERT_TRUE(waitFor([&] { return offered > 0; })) << "the button never saw the click";
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(target.presses, 0);
    // Pressed, the note fades out.
    EXPECT_EQ(controller->hud().panel(), nullptr);
}

// The program's desktop-wide watch on the mouse, with a count of the left
// button's presses it has handed on: a test waits until the program has seen
// a press instead of for a while after sending it.
class CountingMouse : public Platform::MouseMonitor {
public:
    explicit CountingMouse(std::shared_ptr<Platform::MouseMonitor> inner)
        : m_inner(std::move(inner))
    {
    }
    bool install(Handler handler) override
    {
        return m_inner->install([this, handler = std::move(handler)](Event event) {
            if (event == Event::leftDown)
                ++presses;
            handler(event);
        });
    }
    void remove() override { m_inner->remove(); }
    bool isInstalled() const override { return m_inner->isInstalled(); }
    QString unavailableReason() const override { return m_inner->unavailableReason(); }

    int presses = 0;

private:
    std::shared_ptr<Platform::MouseMonitor> m_inner;
};

TEST(NoteLivePopup, theTrayPopupTakesAPictureDroppedOnIt)
{
    ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
    TestSupport::TrayBar tray;
    ASSERT_TRUE(tray.owns());
    ASSERT_TRUE(waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    Lexmond::LexmondTool tool(servicesWithTray);
    tool.start(false);
    Lexmond::AppDelegate* controller = tool.controller();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->trayItem(), nullptr);
    emit controller->trayItem()->activated(QSystemTrayIcon::Trigger);
    QWidget* popup = controller->popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(TestSupport::waitForExposed(popup));

    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog");
    QMimeData data;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    TestSupport::sentencePicture(sentence).save(&buffer, "PNG");
    data.setData(QStringLiteral("image/png"), png);
    // The drag comes in over the middle of the panel; its children take no
    // drops, so the window gets them, as it does from the X server.
    const QPoint local = popup->rect().center();
    QWidget* under = popup;
    QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(under, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(controller->model().dropTargeted());
    QDropEvent drop(QPointF(local), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(under, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(controller->model().dropTargeted());
    QClipboard* clipboard = QGuiApplication::clipboard();
    EXPECT_TRUE(waitFor([&] { return clipboard->text() == sentence; }))
        << "clipboard: " << clipboard->text().toStdString();
    tool.stop();
}

// The press that starts a drag in another program leaves the popup open; the
// picture dragged onto it is read. A click elsewhere then closes it.
TEST(NoteLivePopup, theTrayPopupStaysOpenForADragFromAnotherProgramAndReadsIt)
{
    ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
    TestSupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
    TestSupport::TrayBar tray;
    ASSERT_TRUE(tray.owns());
    ASSERT_TRUE(waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    QTemporaryDir folder;
    const QString sentence = QStringLiteral("Pack the blue jar with five dozen liquor jugs");
    const QString picture = folder.filePath(QStringLiteral("sentence.png"));
    ASSERT_TRUE(TestSupport::sentencePicture(sentence).save(picture));
    TestSupport::OtherProgram source;
    ASSERT_TRUE(source.startDragSource({picture}));

    std::shared_ptr<CountingMouse> mouse;
    Lexmond::LexmondTool tool([&mouse] {
        Lexmond::Services services = servicesWithTray();
        mouse = std::make_shared<CountingMouse>(services.pointer);
        services.pointer = mouse;
        return services;
    });
    tool.start(false);
    Lexmond::AppDelegate* controller = tool.controller();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->trayItem(), nullptr);
    emit controller->trayItem()->activated(QSystemTrayIcon::Trigger);
    QWidget* popup = controller->popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(TestSupport::waitForExposed(popup));
    // Away from the drag source, wherever the missing tray icon put it.
    popup->move(600, 150);
    ASSERT_TRUE(waitFor([&] { return popup->frameGeometry().topLeft() == QPoint(600, 150); }));
    const QRect panel = popup->frameGeometry();
    ASSERT_NE(mouse, nullptr);
    ASSERT_TRUE(mouse->isInstalled()) << "the open popup does not watch the desktop's clicks";
    // The watch the popup put on the desktop's buttons is in place at the X
    // server before the hand moves.
    ASSERT_TRUE(TestSupport::waitForXEvents()) << "the X server never answered";

    TestSupport::XTestInput pointer;
    const QPoint start(200, 200);
    pointer.moveTo(start);
    pointer.press();
    // Once the program has seen the press, it has had its say on it.
    ASSERT_TRUE(waitFor([&] { return mouse->presses >= 1; })) << "the program never saw the press";
    EXPECT_TRUE(popup->isVisible()) << "the press in the other program closed the popup";
    ASSERT_TRUE(pointer.glide(start, panel.center(), 24)) << "a step of the drag was never handled";
    ASSERT_TRUE(waitFor([&] { return controller->model().dropTargeted(); }))
        << "the drag never came over the popup";
    ASSERT_TRUE(waitFor([&] { return source.dropTaken(); })) << "the drag source never heard that the popup takes the drop";
    pointer.release();
    QClipboard* clipboard = QGuiApplication::clipboard();
    EXPECT_TRUE(waitFor([&] { return clipboard->text() == sentence; }))
        << "clipboard: " << clipboard->text().toStdString();
    EXPECT_TRUE(waitFor([&] { return source.output().contains("dropped"); }));
    EXPECT_TRUE(popup->isVisible()) << "the drop closed the popup";

    // A plain click elsewhere, on the desktop, closes it.
    const QPoint elsewhere(panel.left() - 200, panel.bottom() + 100);
    pointer.moveTo(elsewhere);
    pointer.press();
    pointer.release();
    pointer.roundTrip();
    EXPECT_TRUE(waitFor([&] { return !popup->isVisible(); })) << "a click elsewhere left the popup open";
    tool.stop();
}

} // namespace
