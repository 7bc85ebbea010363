// The PDF workbench on a real X11 desktop (Xvfb with openbox): the tool is
// started by the user and opened with a PDF the way the registry does, and a
// click through XTEST on the Organise row shows the page grid.
#include "Leafrin/LeafrinTool.h"
#include "Leafrin/SelfTest/SampleDocuments.h"
#include "Leafrin/Views/JobRow.h"
#include "Leafrin/Views/MainView.h"
#include "Leafrin/Views/OrganiseView.h"
#include "Leafrin/Views/PageGrid.h"
#include "Leafrin/Views/Sidebar.h"
#include "Leafrin/Window/AppDelegate.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/Live/Desktop.h"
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

#ifndef KESP_LEAFRIN_PICTURES
#define KESP_LEAFRIN_PICTURES "pictures/leafrin"
#endif

using TestSupport::waitFor;

TEST(WorkbenchLive, TheWindowOpensWithThePdfAndAClickShowsItsPages)
{
    ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
    TestSupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile pdf(QDir(dir.path()).filePath(QStringLiteral("Contract.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(Leafrin::SampleDocuments::textPdf({{"Page one"}, {"Page two"}, {"Page three"}}));
    pdf.close();

    Leafrin::LeafrinTool tool;
    tool.start(true);
    Leafrin::AppModel* model = tool.model();
    ASSERT_NE(model, nullptr);
    model->setTool(Leafrin::Tool::sign);
    tool.open({QUrl::fromLocalFile(pdf.fileName())});
    QWidget* window = tool.controller()->window();
    ASSERT_NE(window, nullptr);
    // The window manager takes map requests once ensure() returns.
    ASSERT_TRUE(TestSupport::waitForExposed(window)) << "the window was never shown";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("PDF Tools"));
    ASSERT_TRUE(model->file().has_value());

    Leafrin::MainView* view = tool.controller()->mainView();
    Leafrin::JobRow* organise = view->sidebar()->rows()[2];
    window->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));
    // The pointer aims at the row once the window manager has framed and
    // placed the window and this program has the place the X server has.
    TestSupport::Desktop desktop;
    const auto id = xcb_window_t(window->winId());
    ASSERT_TRUE(waitFor([&] {
        return desktop.manages(id) && !desktop.frameOf(id).isEmpty() &&
               desktop.placeOf(id).topLeft() == window->mapToGlobal(QPoint(0, 0));
    })) << "the window manager never placed the window";
    const auto organiseShown = [&] { return qobject_cast<Leafrin::OrganiseView*>(view->pane()) != nullptr; };
    TestSupport::XTestInput pointer;
    pointer.moveTo(organise->mapToGlobal(organise->rect().center()));
    ASSERT_TRUE(waitFor([&] { return organise->hovering(); })) << "the Organise row never had the pointer";
    pointer.press();
    ASSERT_TRUE(waitFor([&] { return organise->isDown(); })) << "the Organise row never took the press";
    pointer.release();
    ASSERT_TRUE(waitFor(organiseShown)) << "the click never showed the pages";
    ASSERT_TRUE(organiseShown());
    EXPECT_EQ(model->tool(), Leafrin::Tool::organise);
    auto* pages = qobject_cast<Leafrin::OrganiseView*>(view->pane());
    EXPECT_EQ(pages->grid()->cells().size(), 3);
    EXPECT_TRUE(TestSupport::saveWindowPicture(window, QStringLiteral(KESP_LEAFRIN_PICTURES "/window-live.png")));
    tool.stop();
}
