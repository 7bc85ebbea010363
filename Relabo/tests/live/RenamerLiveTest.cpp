// The renamer on a real X11 desktop (Xvfb with openbox): the tool opens its
// window with two files the way the registry does, and keys pressed through
// XTEST rename them on disk and put the names back.
#include "Platform/X11/XcbAtoms.h"
#include "Platform/tests/support/XTestPointer.h"
#include "Relabo/RelaboTool.h"
#include "Relabo/Window/AppDelegate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

#ifndef KESP_RELABO_PICTURES
#define KESP_RELABO_PICTURES "pictures/relabo"
#endif

namespace {

template <typename Condition>
bool waitFor(Condition condition, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

bool windowManagerRuns()
{
    xcb_connection_t* connection = Platform::X11::qtConnection();
    const xcb_atom_t check = Platform::X11::internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, Platform::X11::qtRootWindow(), check, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    const bool runs = reply && xcb_get_property_value_length(reply) >= 4;
    std::free(reply);
    return runs;
}

// Presses a chord of keys by their key symbols, as a person would.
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

QStringList listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(RenamerLive, KeysRenameTheListedFilesAndPutTheNamesBack)
{
    ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
    QProcess windowManager;
    if (!windowManagerRuns()) {
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(windowManager.waitForStarted()) << "openbox is needed";
        ASSERT_TRUE(waitFor(windowManagerRuns));
        // The manager says it runs a moment before it takes map requests.
        waitFor([] { return false; }, 1000);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QUrl> files;
    for (const char* name : {"beach.txt", "alfama.txt"}) {
        QFile file(QDir(dir.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
        files.append(QUrl::fromLocalFile(file.fileName()));
    }

    {
        Relabo::RelaboTool tool;
        tool.start(true);
        tool.open(files);
        Relabo::AppModel* model = tool.model();
        ASSERT_NE(model, nullptr);
        QWidget* window = tool.controller()->window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Batch Rename"));
        ASSERT_TRUE(waitFor([&] { return !model->scanning() && model->items().size() == 2; }));

        Relabo::NumberRule number;
        number.placement = Relabo::Placement::prefix;
        model->addRule(number);
        window->activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));
        QCoreApplication::processEvents();
        const QRect frame = window->frameGeometry();
        const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        QDir().mkpath(QStringLiteral(KESP_RELABO_PICTURES));
        EXPECT_TRUE(shot.save(QStringLiteral(KESP_RELABO_PICTURES "/window-live.png")));

        XTestPointer keyboard;
        press(keyboard, {XK_Control_L, XK_Return});
        ASSERT_TRUE(waitFor([&] { return listing(dir.path()) == QStringList{"001-alfama.txt", "002-beach.txt"}; }))
            << listing(dir.path()).join(u", ").toStdString();
        press(keyboard, {XK_Control_L, XK_Alt_L, XK_z});
        ASSERT_TRUE(waitFor([&] { return listing(dir.path()) == QStringList{"alfama.txt", "beach.txt"}; }))
            << listing(dir.path()).join(u", ").toStdString();
        tool.stop();
    }
    if (windowManager.state() != QProcess::NotRunning) {
        windowManager.kill();
        windowManager.waitForFinished();
    }
}
