// The renamer on a real X11 desktop (Xvfb with openbox): the tool opens its
// window with two files the way the registry does, and keys pressed through
// XTEST rename them on disk and put the names back.
#include "Platform/X11/XcbAtoms.h"
#include "Relabo/RelaboTool.h"
#include "Relabo/Window/AppDelegate.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/ScreenPicture.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#ifndef KESP_RELABO_PICTURES
#define KESP_RELABO_PICTURES "pictures/relabo"
#endif

using TestSupport::waitFor;

namespace {

QStringList listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(RenamerLive, KeysRenameTheListedFilesAndPutTheNamesBack)
{
    ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
    TestSupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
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
        ASSERT_TRUE(TestSupport::waitForExposed(window));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Batch Rename"));
        ASSERT_TRUE(waitFor([&] { return !model->scanning() && model->items().size() == 2; }));

        Relabo::NumberRule number;
        number.placement = Relabo::Placement::prefix;
        model->addRule(number);
        window->activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));
        EXPECT_TRUE(TestSupport::saveWindowPicture(window, QStringLiteral(KESP_RELABO_PICTURES "/window-live.png")));

        TestSupport::XTestInput keyboard;
        ASSERT_TRUE(keyboard.pressKeys({XK_Control_L, XK_Return}));
        ASSERT_TRUE(waitFor([&] { return listing(dir.path()) == QStringList{"001-alfama.txt", "002-beach.txt"}; }))
            << listing(dir.path()).join(u", ").toStdString();
        ASSERT_TRUE(keyboard.pressKeys({XK_Control_L, XK_Alt_L, XK_z}));
        ASSERT_TRUE(waitFor([&] { return listing(dir.path()) == QStringList{"alfama.txt", "beach.txt"}; }))
            << listing(dir.path()).join(u", ").toStdString();
        tool.stop();
    }
}
