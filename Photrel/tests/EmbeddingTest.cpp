/*
 * Checks panes that PhotrelTool makes for a window it doesn't own. A tool given ScriptedPrompts
 * and started hands out panes through makeEmbedded(); the tests put them in host windows, press
 * their buttons, and read back from the prompts which window each image panel was asked to open
 * on. Further tests stop the tool under a live pane, ask a tool that was never started, and offer
 * sizes to the sample-data preview. Clicks reach the tool through the pane's own MainView, so the
 * path from button to prompt is covered too.
 */
#include "PhotrelFixture.h"
#include "Settle.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/MainView/FormatPane.h"
#include "Photrel/MainView/MainView.h"
#include "Photrel/MainView/RunPanel.h"
#include "Photrel/MainView/Sidebar.h"
#include "Photrel/MainView/StatusBar.h"
#include "Photrel/PhotrelTool.h"
#include "Photrel/Window/AppDelegate.h"
#include "Photrel/Window/ScriptedPrompts.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Rows/EmbeddableHeader.h"
#include "ToolKit/Embedding/EmbeddedPane.h"
#include "ToolKit/Embedding/EmbeddingCheck.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

using namespace Photrel;

namespace {

// A host window with one pane in it.
std::unique_ptr<QWidget> hostFor(QWidget* pane)
{
    auto host = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(host.get());
    // Adding the pane to the layout makes the host its parent, so the returned pointer owns both:
    // resetting the host deletes the pane, and the caller must not delete it as well.
    layout->addWidget(pane);
    // Set before show(), so the host counts as shown and is laid out without appearing on the
    // screen.
    host->setAttribute(Qt::WA_DontShowOnScreen);
    host->resize(1000, 760);
    host->show();
    return host;
}

// Clicks the add button of the MainView inside the pane. The ASSERT only leaves this helper, not
// the calling test, so callers check the recorded windows themselves.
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
    // The first pane was never put in a host, so nothing else owns it. Deleting it must drop it
    // from the tool's list, which then holds the second and third in the order they were made.
    delete first;
    QWidget* third = tool.makeEmbedded();
    auto thirdHost = hostFor(third);
    EXPECT_EQ(tool.delegate()->embedded().views(), (QList<QWidget*>{second, third}));

    // None active: the second's window.
    EXPECT_EQ(tool.delegate()->embedded().hostWindow(), secondHost.get());
    // Pressed in the third pane but answered on the second's window: with no active host, the
    // first one still alive is used, not the one holding the button.
    pressAdd(third);
    ASSERT_EQ(prompts->imageWindows.size(), 1);
    EXPECT_EQ(prompts->imageWindows.last(), secondHost.get());

    // The active one wins, looked up when the action runs.
    QApplication::setActiveWindow(thirdHost.get());
    // Some platforms don't activate a window that isn't on screen, so this half is checked only
    // where the activation took effect.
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
    // This pane gets no host and so no parent; the unique_ptr is its only owner.
    std::unique_ptr<QWidget> pane(tool.makeEmbedded());
    pressAdd(pane.get());
    ASSERT_EQ(prompts->imageWindows.size(), 1);
    // A null window is how the panel is asked for without a parent window.
    EXPECT_EQ(prompts->imageWindows.first(), nullptr);
    pane.reset();
    tool.stop();
}

class EmbeddingAfterStop : public PhotrelFixture {};

TEST_F(EmbeddingAfterStop, APaneStillShownAfterTheToolStopsKeepsWorkingOnItsList)
{
    auto prompts = std::make_shared<ScriptedPrompts>();
    PhotrelTool tool;
    tool.usePrompts(prompts);
    tool.start(true);
    // Starts from default settings, whatever an earlier run left stored.
    tool.model()->apply(ConvertSettings());
    QWidget* pane = tool.makeEmbedded();
    auto host = hostFor(pane);
    TestPictures::noisyPhoto(path(QStringLiteral("one.jpg")), 40, 30);
    TestPictures::noisyPhoto(path(QStringLiteral("two.jpg")), 40, 30);
    tool.model()->add({url(QStringLiteral("one.jpg")), url(QStringLiteral("two.jpg"))});
    ASSERT_TRUE(settleUntil([&] { return tool.model()->items().size() == 2; }));
    // The tool lets go of its model and delegate here, but the host still holds the pane. From now
    // on the model is reached through view->model(), because tool.model() is null.
    tool.stop();
    ASSERT_EQ(tool.model(), nullptr);
    ASSERT_EQ(tool.delegate(), nullptr);

    // The pane, used with the mouse after the stop.
    auto* view = pane->findChild<MainView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->statusBar()->summaryLabel()->text().startsWith(QStringLiteral("2 images")));
    Sidebar* sidebar = view->sidebar();
    auto* formats = qobject_cast<FormatPane*>(sidebar->pane());
    ASSERT_NE(formats, nullptr);
    const QList<QWidget*> chips = formats->formatChips();
    ASSERT_EQ(chips.size(), OutputFormats::writable().size());
    // Chips are matched to formats by position: chip 1 must select writable()[1], both in the
    // header's subtitle and in the model's settings.
    QTest::mouseClick(chips[1], Qt::LeftButton, {}, chips[1]->rect().center());
    EXPECT_EQ(sidebar->header()->subtitle(), OutputFormats::name(OutputFormats::writable()[1]));
    EXPECT_EQ(view->model()->settings().format, OutputFormats::writable()[1]);

    // The tool's own actions do nothing any more: no panel, no batch.
    QTest::mouseClick(view->statusBar()->addButton(), Qt::LeftButton);
    EXPECT_TRUE(prompts->imageWindows.isEmpty());
    ToolKit::FrostButton* convert = sidebar->runPanel()->primaryButton();
    // Without this check a disabled button would swallow the click, and the batch not running
    // would prove nothing.
    ASSERT_TRUE(convert->isEnabled());
    QTest::mouseClick(convert, Qt::LeftButton, {}, convert->rect().center());
    EXPECT_FALSE(view->model()->isRunning());

    // Clear still empties the pane's list, and nothing on disk.
    QTest::mouseClick(view->statusBar()->clearButton(), Qt::LeftButton, {}, view->statusBar()->clearButton()->rect().center());
    EXPECT_TRUE(view->model()->items().isEmpty());
    EXPECT_EQ(view->statusBar()->summaryLabel()->text(), u"No images yet");
    EXPECT_EQ(listing(), (QStringList{"one.jpg", "two.jpg"}));
    // The settings suite is the tool's own: leave it as the next test expects.
    view->model()->apply(ConvertSettings());
    host.reset();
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
    // An offer far too small gets the pane's least size back, which must fit within 671 × 527, the
    // limit the printed check names below.
    const QSizeF least = sizing->sizeThatFits(QSizeF(10, 10));
    EXPECT_LE(least.width(), 671);
    EXPECT_LE(least.height(), 527);

    testing::internal::CaptureStdout();
    // The first maker uses a temporary tool that was never started, so it returns null, which the
    // check expects. The second makes the preview that is measured.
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
