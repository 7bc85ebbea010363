#include "PhotrelFixture.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/MainView/MainView.h"
#include "Photrel/MainView/StatusBar.h"
#include "Photrel/PhotrelTool.h"
#include "Photrel/Window/AppDelegate.h"
#include "Photrel/Window/ScriptedPrompts.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Embedding/EmbeddedPane.h"
#include "ToolKit/Embedding/EmbeddingCheck.h"

#include <QApplication>
#include <QVBoxLayout>

using namespace Photrel;

namespace {

// A host window with one pane in it.
std::unique_ptr<QWidget> hostFor(QWidget* pane)
{
    auto host = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(host.get());
    layout->addWidget(pane);
    host->setAttribute(Qt::WA_DontShowOnScreen);
    host->resize(1000, 760);
    host->show();
    return host;
}

void pressAdd(QWidget* pane)
{
    auto* view = pane->findChild<MainView*>();
    ASSERT_NE(view, nullptr);
    view->statusBar()->addButton()->click();
}

} // namespace

TEST(Embedding, PanesAreHeldWeaklyAndPanelsGoToTheActiveHost)
{
    auto prompts = std::make_shared<ScriptedPrompts>();
    PhotrelTool tool;
    tool.usePrompts(prompts);
    tool.start(true);

    QWidget* first = tool.makeEmbedded();
    QWidget* second = tool.makeEmbedded();
    auto secondHost = hostFor(second);
    delete first;
    QWidget* third = tool.makeEmbedded();
    auto thirdHost = hostFor(third);
    EXPECT_EQ(tool.delegate()->embedded().views(), (QList<QWidget*>{second, third}));

    // None active: the second's window.
    EXPECT_EQ(tool.delegate()->embedded().hostWindow(), secondHost.get());
    pressAdd(third);
    ASSERT_EQ(prompts->imageWindows.size(), 1);
    EXPECT_EQ(prompts->imageWindows.last(), secondHost.get());

    // The active one wins, looked up when the action runs.
    QApplication::setActiveWindow(thirdHost.get());
    if (thirdHost->isActiveWindow()) {
        pressAdd(second);
        EXPECT_EQ(prompts->imageWindows.last(), thirdHost.get());
    }
    secondHost.reset();
    thirdHost.reset();
    tool.stop();
}

TEST(Embedding, APaneInNoWindowGetsAFreeStandingPanel)
{
    auto prompts = std::make_shared<ScriptedPrompts>();
    PhotrelTool tool;
    tool.usePrompts(prompts);
    tool.start(true);
    std::unique_ptr<QWidget> pane(tool.makeEmbedded());
    pressAdd(pane.get());
    ASSERT_EQ(prompts->imageWindows.size(), 1);
    EXPECT_EQ(prompts->imageWindows.first(), nullptr);
    pane.reset();
    tool.stop();
}

TEST(Embedding, ANeverStartedToolHasNoPaneAndStaysUnstarted)
{
    PhotrelTool tool;
    EXPECT_EQ(tool.makeEmbedded(), nullptr);
    EXPECT_EQ(tool.model(), nullptr);
    EXPECT_EQ(tool.delegate(), nullptr);
}

TEST(Embedding, ThePaneTakesTheSizeItIsOffered)
{
    std::unique_ptr<QWidget> preview(PhotrelTool::embeddedPreview());
    auto* sizing = dynamic_cast<ToolKit::EmbedSizing*>(preview.get());
    ASSERT_NE(sizing, nullptr);
    EXPECT_EQ(sizing->sizeThatFits(QSizeF(950, 700)), QSizeF(950, 700));
    EXPECT_EQ(sizing->sizeThatFits(QSizeF(1700, 1100)), QSizeF(1700, 1100));
    const QSizeF least = sizing->sizeThatFits(QSizeF(10, 10));
    EXPECT_LE(least.width(), 671);
    EXPECT_LE(least.height(), 527);

    testing::internal::CaptureStdout();
    const bool passed = ToolKit::checkEmbedding([] { return PhotrelTool().makeEmbedded(); },
                                                [] { return PhotrelTool::embeddedPreview(); },
                                                PhotrelTool::info().kind);
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(passed) << printed.toStdString();
    for (const char* line : {"PASS  app window: a tool that was never started has nothing to show there, and doesn't start",
                             "PASS  app window: the sample-data interface is made",
                             "PASS  app window: it fills the usual 950 × 700 pane",
                             "PASS  app window: it grows with a big window",
                             "PASS  app window: its least size fits the app window at its smallest (671 × 527)"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(line))) << line;
}
