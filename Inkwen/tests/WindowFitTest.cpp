/*
 * Tests that the window's parts fit at their least sizes as well as at roomier ones. A ContentView
 * is shown offscreen at a chosen size, a layout walker lists problems in one of its parts, and the
 * list has to be empty. Further checks cover what gives way when room is short: tools move into a
 * menu, the picture's size disappears from the zoom bar and words wrap.
 */
#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Views/CanvasPane.h"
#include "Inkwen/Views/CanvasView.h"
#include "Inkwen/Views/ContentView.h"
#include "Inkwen/Views/ToolStrip.h"
#include "Inkwen/tests/EditorFixture.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostMenuItem.h"
#include "ToolKit/Design/Layout/LayoutWalker.h"

#include <QCoreApplication>
#include "ToolKit/Snapshot/Snapshotting.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace Inkwen;
using InkwenTest::EditorFixture;

namespace {

class WindowFit : public EditorFixture {
protected:
    Platform::MemoryClipboard clipboard;

    static void showAt(QWidget& view, const QSize& size) { ToolKit::Snapshotting::showOffscreen(view, size); }

    // Turns each finding of the walker into one line, the widget and then its problem. An empty
    // list means that the walker found nothing to report.
    static QStringList findings(QWidget& view)
    {
        QStringList lines;
        for (const ToolKit::LayoutFinding& finding : ToolKit::LayoutWalker::walk(view))
            lines << finding.widget + QStringLiteral(": ") + finding.problem;
        return lines;
    }
};

// Joins the groups into one list in their order. That order matters below, where the hidden tools
// have to be the tail of this list.
QList<EditorTool> allTools()
{
    QList<EditorTool> tools;
    for (const auto& group : EditorTools::groups())
        tools += group;
    return tools;
}

} // namespace

TEST_F(WindowFit, ANarrowToolStripPutsItsLastToolsInAMenuAndGetsThemBackWhenWider)
{
    openPicture(1600, 1000);
    ContentView view(editor.get(), true, &clipboard);
    showAt(view, ContentView::leastSize(true));
    ToolStrip* strip = view.toolStrip();
    const QList<EditorTool> tools = allTools();
    const QList<EditorTool> hidden = strip->overflow();
    ASSERT_FALSE(hidden.isEmpty()) << "every tool does not fit beside the sidebar at the least size";
    ASSERT_LT(hidden.size(), tools.size());
    // The hidden tools have to be one unbroken run at the end: with 12 tools and 3 hidden, mid(9)
    // gives the last three.
    EXPECT_EQ(hidden, tools.mid(tools.size() - hidden.size())) << "the last tools go first";
    EXPECT_TRUE(strip->moreButton()->isVisible());
    for (EditorTool tool : tools) {
        SCOPED_TRACE(EditorTools::rawValue(tool).toStdString());
        const auto* toggle = strip->toggle(tool);
        EXPECT_EQ(toggle->isVisible(), !hidden.contains(tool));
        if (toggle->isVisible()) {
            EXPECT_EQ(toggle->size(), toggle->minimumSizeHint()) << "never squeezed";
        }
    }
    EXPECT_EQ(findings(*strip), QStringList());

    // The menu lists the tools that did not fit; picking one chooses it and lights the menu's button.
    QTest::mouseClick(strip->moreButton(), Qt::LeftButton, {}, strip->moreButton()->rect().center());
    ToolKit::FrostMenuPopover* menu = strip->moreMenu();
    ASSERT_TRUE(menu);
    QStringList listed;
    for (const auto* item : menu->items())
        listed << item->option().title;
    QStringList expected;
    for (EditorTool tool : hidden)
        expected << EditorTools::label(tool);
    // Compares the order as well as the titles.
    EXPECT_EQ(listed, expected);
    // Crop is the last tool of the last group, so it is the first to leave the strip and ends the
    // menu.
    ToolKit::FrostMenuItem* crop = menu->items().last();
    ASSERT_EQ(crop->option().title, EditorTools::label(EditorTool::crop));
    QTest::mouseClick(crop, Qt::LeftButton, {}, crop->rect().center());
    EXPECT_EQ(editor->tool(), EditorTool::crop);
    // The chosen tool has no visible toggle of its own now, so the menu's button shows that it is
    // active.
    EXPECT_TRUE(strip->moreButton()->isOn());
    // Changed through the editor and not by a click on the strip, so the strip has to follow the
    // editor to put the light out.
    editor->pick(EditorTool::select);
    EXPECT_FALSE(strip->moreButton()->isOn());

    // Wide enough for all: no menu.
    showAt(view, QSize(1400, 800));
    EXPECT_TRUE(strip->overflow().isEmpty());
    EXPECT_FALSE(strip->moreButton()->isVisible());
    for (EditorTool tool : tools)
        EXPECT_TRUE(strip->toggle(tool)->isVisible());
    EXPECT_EQ(findings(*strip), QStringList());
}

TEST_F(WindowFit, TheZoomBarKeepsItsControlsWholeAndShowsThePicturesSizeOnlyWhenItFits)
{
    openPicture(1600, 1000, 2);
    const struct {
        const char* name;
        bool embedded;
        QSize size;
        bool showsSize;
    } cases[] = {{"embedded at its least size", true, ContentView::leastSize(true), false},
                 {"window at its least size", false, ContentView::leastSize(false), true},
                 {"window", false, QSize(1120, 740), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentView view(editor.get(), c.embedded, &clipboard);
        showAt(view, c.size);
        CanvasPane* pane = view.canvasPane();
        EXPECT_EQ(pane->showsSize(), c.showsSize);
        // The text is there in all three cases, even in the one where the bar has no room to show
        // it.
        EXPECT_EQ(pane->sizeText(), u"1600 × 1000 px @2×");
        EXPECT_EQ(findings(*pane), QStringList());
        const auto buttons = pane->findChildren<ToolKit::FrostButton*>();
        for (const auto* button : buttons) {
            // Hidden buttons are left out, since their width says nothing about the bar's layout.
            if (button->isVisible()) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->title().toStdString();
            }
        }
    }
}

TEST_F(WindowFit, TheTypingBoxNeedsOneLineNotRoomForScrollBars)
{
    openPicture(1600, 1000);
    ContentView view(editor.get(), false, &clipboard);
    showAt(view, QSize(1120, 740));
    CanvasView* canvas = view.canvasPane()->canvas();
    editor->pick(EditorTool::text);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->rect().center());
    QPlainTextEdit* box = canvas->textBox();
    ASSERT_TRUE(box);
    QTest::keyClicks(box, QStringLiteral("Hi"));
    const QSize least = box->minimumSizeHint();
    // A plain text edit by default asks for room for its scroll bars as well. Here the least
    // height is one line rounded up, so a line spacing of 17.25 gives 18.
    EXPECT_EQ(least.height(), qCeil(QFontMetricsF(box->font()).lineSpacing()));
    EXPECT_GE(box->width(), least.width());
    EXPECT_GE(box->height(), least.height());
    EXPECT_EQ(findings(*canvas), QStringList());
}

TEST_F(WindowFit, TheEmptyStatesShortcutWordsWrapBesideTheKeyInsteadOfBeingCut)
{
    // No picture is opened first, so the pane shows its empty state, where the shortcut row
    // stands.
    ContentView view(editor.get(), false, &clipboard);
    showAt(view, QSize(1120, 740));
    CanvasPane* pane = view.canvasPane();
    ASSERT_TRUE(pane->showsShortcutRow());
    const ToolKit::FrostLabel* words = nullptr;
    for (const auto* label : pane->findChildren<ToolKit::FrostLabel*>())
        if (label->text() == u"opens the clipboard's picture from any app")
            words = label;
    ASSERT_TRUE(words);
    // Joining the wrapped lines with spaces gives the full text back only if no word was dropped
    // or shortened.
    EXPECT_EQ(words->linesAt(words->width()).join(u' '), words->text());
    EXPECT_GE(words->height(), words->heightForWidth(words->width()));
    EXPECT_EQ(findings(*pane), QStringList());
}
