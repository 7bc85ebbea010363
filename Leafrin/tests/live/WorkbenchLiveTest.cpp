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
    // A window mapped while the window manager is still settling in can be
    // left unmapped; showing it again is what a second open would do.
    ASSERT_TRUE(waitFor([&] {
        if (window->windowHandle() && window->windowHandle()->isExposed())
            return true;
        tool.open();
        return false;
    }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("PDF Tools"));
    ASSERT_TRUE(model->file().has_value());

    Leafrin::MainView* view = tool.controller()->mainView();
    Leafrin::JobRow* organise = view->sidebar()->rows()[2];
    window->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));
    // The window manager may still be moving the window into place: aim
    // afresh at the row's place on screen until a click lands.
    const auto organiseShown = [&] { return qobject_cast<Leafrin::OrganiseView*>(view->pane()) != nullptr; };
    for (int attempt = 0; attempt < 10 && !organiseShown(); ++attempt) {
        TestSupport::XTestInput pointer;
        pointer.moveTo(organise->mapToGlobal(organise->rect().center()));
        waitFor([&] { return organise->hovering(); }, 1000);
        pointer.press();
        waitFor([&] { return organise->isDown(); }, 1000);
        pointer.release();
        waitFor(organiseShown, 1000);
    }
    ASSERT_TRUE(organiseShown());
    EXPECT_EQ(model->tool(), Leafrin::Tool::organise);
    auto* pages = qobject_cast<Leafrin::OrganiseView*>(view->pane());
    EXPECT_EQ(pages->grid()->cells().size(), 3);
    EXPECT_TRUE(TestSupport::saveWindowPicture(window, QStringLiteral(KESP_LEAFRIN_PICTURES "/window-live.png")));
    tool.stop();
}
