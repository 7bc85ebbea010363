/*
 * Tests the window around the tools: menus, the host's calls, the sidebar and the merge, split and
 * compress panes. Most pane tests change the model and read what the view then says, or work a
 * control and read the model. Window tests go through the delegate or the whole tool, whose start
 * and stop bound the life of the window and its model. Checks of sizes and positions need a view
 * that has been shown and has handled its events; checks of texts and buttons mostly run on views
 * that were not shown.
 */
#include "WorkbenchSupport.h"

#include "Leafrin/LeafrinTool.h"
#include "Leafrin/Views/CompressView.h"
#include "Leafrin/Views/EmptyDrop.h"
#include "Leafrin/Views/JobRow.h"
#include "Leafrin/Views/MainView.h"
#include "Leafrin/Views/MergeView.h"
#include "Leafrin/Views/PageThumb.h"
#include "Leafrin/Views/ThumbnailCache.h"
#include "Leafrin/Views/NoticeBar.h"
#include "Leafrin/Views/Reorderable.h"
#include "Leafrin/Views/SavingBadge.h"
#include "Leafrin/Views/Sidebar.h"
#include "Leafrin/Views/SignPage.h"
#include "Leafrin/Views/SignView.h"
#include "Leafrin/Views/SplitView.h"
#include "Leafrin/Window/AppDelegate.h"
#include "Platform/Time/ManualClock.h"
#include "Platform/Time/ManualDisplayLink.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostField.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Layout/LayoutWalker.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/SelfTest/MenuChecks.h"

#include "ToolKit/Design/Surfaces/FrostIcon.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QTest>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QDragEnterEvent>
#include <QMimeData>

using Leafrin::AppDelegate;
using Leafrin::CompressState;
using Leafrin::MainView;
using Leafrin::Tool;

namespace {

// Separators are left out, so a position in this list can differ from the action's position in the
// menu.
QStringList titles(const QList<QAction*>& actions)
{
    QStringList all;
    for (QAction* action : actions)
        if (!action->isSeparator())
            all.append(action->text());
    return all;
}

// A drag of something entering a widget; true when the widget took it.
bool dragInto(QWidget* widget, QMimeData* data)
{
    // The event is made by hand and sent straight to the widget, so no real drag has to be
    // running. The data stays the caller's and must live until this returns.
    QDragEnterEvent enter(QPoint(4, 4), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    return enter.isAccepted();
}

// A drop lands on the item's drag helper (a drop event needs a drag in progress).
void dropOnto(QWidget* widget, QMimeData* data)
{
    // Found anew for the given widget. A failed assertion here leaves only this function; the test
    // that called it goes on.
    auto* helper = widget->findChild<Leafrin::Reorderable*>();
    ASSERT_NE(helper, nullptr);
    helper->drop(*data);
}

// The height, in another widget's coordinates, of the first row a widget
// draws any ink on (its own background left out); -1 when it draws none.
int inkTop(QWidget* widget, QWidget* in)
{
    // Starting from full transparency, any alpha above 0 must have been drawn by the widget
    // itself. A first drawn row of 3 in a label at y 40 gives 43.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return widget->mapTo(in, QPoint(0, y)).y();
    return -1;
}

// Looks only at entries that open a menu; null when none of them has the title.
QMenu* submenu(QMenuBar* bar, const QString& title)
{
    for (QAction* action : bar->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

} // namespace

class WorkbenchWindow : public WorkbenchTest {
protected:
    // The delegate and its model share the fixture's settings, so a test can look in defaults for
    // what either of them stored.
    std::unique_ptr<AppDelegate> delegate()
    {
        auto made = std::make_unique<AppDelegate>(defaults);
        made->setModel(makeModel());
        return made;
    }
};

TEST_F(WorkbenchWindow, MenuIsBuiltOnceAndNeverQuits)
{
    const auto owner = delegate();
    QMenuBar* bar = owner->menu();
    // Asking twice has to give the same bar, or a host holding the first one would show entries
    // that no longer follow the delegate.
    EXPECT_EQ(owner->menu(), bar);
    const auto tops = bar->actions();
    ASSERT_EQ(tops.size(), 5);
    EXPECT_EQ(tops[0]->text(), ToolKit::ToolHost::shared().appName);
    // The first title is the host's name for the app, checked on its own above, so the fixed
    // titles are compared from the second on.
    EXPECT_EQ(titles(tops).mid(1), (QStringList{"File", "Edit", "Tools", "Window"}));
    EXPECT_EQ(titles(submenu(bar, "Tools")->actions()), (QStringList{"Merge", "Split", "Organise", "Compress", "Sign"}));
    EXPECT_EQ(submenu(bar, "Tools")->actions()[4]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_5));
    QAction* last = submenu(bar, "Window")->actions().last();
    EXPECT_EQ(last->text(), "PDF Tools");
    EXPECT_EQ(last->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    // Walks the entries of all five menus: a tool inside a host must not offer to end the whole
    // app.
    for (QAction* top : tops)
        for (QAction* item : top->menu()->actions())
            EXPECT_FALSE(ToolKit::MenuChecks::quitsApp(*item)) << item->text().toStdString();
}

TEST_F(WorkbenchWindow, ToolsItemsChooseAndStoreOnlyRealTools)
{
    const auto owner = delegate();
    // A misspelt name and a value that is no name at all are both ignored: no window opens and the
    // tool stays on Merge.
    owner->chooseTool(QStringLiteral("sigh"));
    owner->chooseTool(3);
    EXPECT_EQ(owner->window(), nullptr);
    EXPECT_EQ(owner->model()->tool(), Tool::merge);
    for (const Tool tool : Leafrin::Tools::all()) {
        owner->chooseTool(Leafrin::Tools::raw(tool));
        EXPECT_EQ(owner->model()->tool(), tool);
        // The choice is stored under its raw name at once, not only when the window closes.
        EXPECT_EQ(defaults->values.value(Leafrin::AppModel::toolKey).toString(), Leafrin::Tools::raw(tool));
    }
    // A real choice opens the window, unlike the two refused ones above.
    ASSERT_NE(owner->window(), nullptr);
}

TEST_F(WorkbenchWindow, TheWindowOpensOnceAndComesBackAsItWas)
{
    const auto owner = delegate();
    EXPECT_EQ(owner->window(), nullptr);
    owner->openWindow();
    QWidget* window = owner->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "PDF Tools");
    // The window carries its owner's name, by which the host can tell whose it is.
    EXPECT_EQ(ToolKit::ToolHost::owner(window), QStringLiteral("leafrin"));
    EXPECT_EQ(owner->mainView()->size(), AppDelegate::contentSize);
    owner->model()->setTool(Tool::compress);
    window->close();
    // Closing only hides the window. Its state is stored at that moment, and opening again brings
    // back the same widget with the tool chosen meanwhile.
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(defaults->values.contains(AppDelegate::windowKey()));
    owner->openWindow();
    EXPECT_EQ(owner->window(), window);
    EXPECT_EQ(owner->model()->tool(), Tool::compress);

    // The pad is left open on purpose, so the delegate has to shut down with a dialog up.
    owner->model()->setShowingPad(true);
    owner->close();
    EXPECT_EQ(owner->window(), nullptr);
    EXPECT_EQ(owner->model(), nullptr);
    // A second close has nothing left to do, and after it neither a window nor an embedded view
    // can be made.
    owner->close();
    owner->openWindow();
    EXPECT_EQ(owner->window(), nullptr);
    EXPECT_EQ(owner->makeEmbedded(), nullptr);
}

TEST_F(WorkbenchWindow, EmbeddedViewsShareOneModelAndTakeTheirSize)
{
    const auto owner = delegate();
    // The caller owns an embedded view until a layout takes it over.
    std::unique_ptr<QWidget> first(owner->makeEmbedded()), second(owner->makeEmbedded());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, second);
    auto* a = qobject_cast<MainView*>(first.get());
    auto* b = qobject_cast<MainView*>(second.get());
    ASSERT_TRUE(a && b);
    // Two views on one model, so a file opened in one shows in the other as well.
    EXPECT_EQ(a->model(), b->model());
    EXPECT_TRUE(a->embedded());
    EXPECT_FALSE(a->sidebar()->showsHeader());
    EXPECT_EQ(a->sizeThatFits(QSizeF(950, 700)), QSizeF(950, 700));

    QWidget host;
    host.resize(950, 700);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the host the parent, which then deletes the view. The host goes before the
    // pointer declared above it, so a pointer still holding the view would delete it a second
    // time.
    layout->addWidget(first.release());
    // Applies the layout at once, without the host being shown.
    layout->activate();
    EXPECT_EQ(a->geometry().size(), QSize(950, 700));
}

TEST_F(WorkbenchWindow, FilesFromTheHostShowInTheRightPane)
{
    Leafrin::LeafrinTool tool;
    tool.start(true);
    // Starting makes the controller but no window; the window comes with the first files.
    EXPECT_EQ(tool.controller()->window(), nullptr);
    tool.model()->setTool(Tool::split);
    tool.open({pdf("one.pdf", 3)});
    ASSERT_NE(tool.controller()->window(), nullptr);
    EXPECT_TRUE(tool.controller()->window()->isVisible());
    EXPECT_NE(qobject_cast<Leafrin::SplitView*>(tool.controller()->mainView()->pane()), nullptr);
    // A single PDF stayed on Split above. Two of them are a job for Merge, so the pane changes by
    // itself: 1 + 2 = 3 pages.
    tool.open({pdf("a.pdf", 1), pdf("b.pdf", 2)});
    auto* merge = qobject_cast<Leafrin::MergeView*>(tool.controller()->mainView()->pane());
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->countText(), "2 files \u00B7 3 pages in the new PDF \u00B7 drag rows to reorder");
    tool.stop();
    // Stopping twice has to be harmless, since a host may ask again on its way out.
    tool.stop();
    EXPECT_EQ(tool.controller(), nullptr);
}

TEST_F(WorkbenchWindow, OnePdfFromTheSignOrSplitTileOpensOnSign)
{
    Leafrin::LeafrinTool tool;
    tool.start(true);
    tool.model()->setTool(Tool::merge);  // a fresh window shows Merge
    const QUrl contract = pdf("contract.pdf", 2);
    tool.open({contract});
    ASSERT_TRUE(tool.model()->file().has_value());
    EXPECT_EQ(tool.model()->file()->url, contract);
    EXPECT_EQ(tool.model()->tool(), Tool::sign);
    // The file became the open one and was not put on the merge list too.
    EXPECT_TRUE(tool.model()->mergeItems().isEmpty());
    auto* sign = qobject_cast<Leafrin::SignView*>(tool.controller()->mainView()->pane());
    ASSERT_NE(sign, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sign->page()->isVisible());

    // Split stays when it is showing; several PDFs still go to Merge.
    tool.model()->setTool(Tool::split);
    tool.open({pdf("other.pdf", 3)});
    EXPECT_EQ(tool.model()->tool(), Tool::split);
    EXPECT_EQ(QFileInfo(tool.model()->file()->url.toLocalFile()).fileName(), "other.pdf");
    // Two files replace the tool but not the open file: other.pdf is still there at the end of the
    // test.
    tool.open({pdf("a.pdf", 1), pdf("b.pdf", 1)});
    EXPECT_EQ(tool.model()->tool(), Tool::merge);
    EXPECT_EQ(tool.model()->mergeItems().size(), 2);

    // A drop on the window keeps the window's rule: on Merge, one PDF joins the list.
    QMimeData dropped;
    dropped.setUrls({pdf("c.pdf", 1)});
    // A drop does not follow the rule for files from the host, which sent a single PDF on Merge to
    // Sign. Here it joins the list, making 2 + 1 = 3 entries.
    EXPECT_TRUE(tool.controller()->mainView()->drop(dropped));
    EXPECT_EQ(tool.model()->tool(), Tool::merge);
    EXPECT_EQ(tool.model()->mergeItems().size(), 3);
    EXPECT_EQ(QFileInfo(tool.model()->file()->url.toLocalFile()).fileName(), "other.pdf");
    tool.stop();
}

TEST_F(WorkbenchWindow, EditCommandsGoOnlyToAFieldThatTakesThem)
{
    Leafrin::LeafrinTool tool;
    tool.start(true);
    tool.model()->setTool(Tool::sign);
    tool.open({pdf("sign.pdf", 1)});
    QWidget* window = tool.controller()->window();
    ASSERT_NE(window, nullptr);
    // Only an active window has a focus widget, and the Edit entries are judged by it.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QMenu* edit = nullptr;
    for (QAction* top : tool.mainMenu()->actions())
        if (top->menu() && top->text() == u"Edit")
            edit = top->menu();
    ASSERT_NE(edit, nullptr);
    // value(0) gives null for an empty menu where an index would stop the program, so the
    // assertion below can report it.
    QAction* undo = edit->actions().value(0);
    ASSERT_NE(undo, nullptr);
    ASSERT_EQ(undo->text(), "Undo");

    // Static, because a message handler is a plain function and its lambda can capture nothing. It
    // is cleared because a static list outlives one run of the test.
    static QStringList warnings;
    warnings.clear();
    // The earlier handler is kept and put back after the checks, or later tests would go on
    // writing to this list. Debug messages are let through; anything above them counts.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg)
            warnings.append(text);
    });
    // The sidebar's row has the focus: Undo has nothing to go to.
    Leafrin::JobRow* row = tool.controller()->mainView()->sidebar()->rows().last();
    row->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), row);
    EXPECT_FALSE(undo->isEnabled());
    // Both ways to Undo are tried, the keys and the entry itself. Neither may leave a warning in
    // the log while nothing can take the command.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    undo->trigger();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(u'\n'));

    // A text field takes it: the menu's Undo takes back what was typed.
    tool.model()->setTool(Tool::split);
    auto* split = qobject_cast<Leafrin::SplitView*>(tool.controller()->mainView()->pane());
    ASSERT_NE(split, nullptr);
    QLineEdit* field = split->rangeField();
    field->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_TRUE(undo->isEnabled());
    const QString before = field->text();
    // Real key events are needed: setText would wipe the field's undo history and leave the menu
    // nothing to take back.
    QTest::keyClicks(field, QStringLiteral("1-2"));
    ASSERT_NE(field->text(), before);
    // One Undo takes back all three typed characters together.
    undo->trigger();
    EXPECT_EQ(field->text(), before);
    tool.stop();
}

TEST_F(WorkbenchWindow, AnEmbeddedPaneOutlivingTheToolEmptiesAndTakesNoMoreClicks)
{
    Leafrin::LeafrinTool tool;
    tool.start(true);
    tool.model()->setTool(Tool::sign);
    tool.model()->receive({pdf("kept.pdf", 2)});
    std::unique_ptr<QWidget> embedded(tool.makeEmbedded());
    auto* view = qobject_cast<MainView*>(embedded.get());
    ASSERT_NE(view, nullptr);
    view->resize(950, 700);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    auto* sign = qobject_cast<Leafrin::SignView*>(view->pane());
    ASSERT_NE(sign, nullptr);
    // Where a person clicks: a sidebar row, the page, the page turner and Draw.
    const auto centreOf = [&](QWidget* widget) { return widget->mapTo(view, widget->rect().center()); };
    // The places are kept as points in the view, because the widgets they come from are gone once
    // the tool stops.
    const QList<QPoint> spots{centreOf(view->sidebar()->rows()[1]), centreOf(sign->page()),
                              centreOf(sign->nextButton()), centreOf(sign->saveButton())};
    const auto clickAt = [&](QPoint spot) {
        // Looks up what lies under the point at the time of the click. After the stop that can be
        // nothing, and the view itself gets the click.
        QWidget* target = view->childAt(spot);
        if (!target)
            target = view;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(view, spot));
    };
    clickAt(spots[1]);  // still running: the click reaches the page
    EXPECT_EQ(qobject_cast<Leafrin::SignView*>(view->pane()), sign);

    // The host still owns the embedded view at this point. The tool has to take its contents and
    // its model away, so that no widget is left that reaches into a model that is gone.
    tool.stop();
    EXPECT_EQ(view->model(), nullptr);
    EXPECT_EQ(view->pane(), nullptr);
    EXPECT_EQ(view->sidebar(), nullptr);
    EXPECT_EQ(view->noticeBar(), nullptr);
    EXPECT_FALSE(view->isEnabled());
    // Searches all descendants, so a page that was merely taken out of the pane but kept as a
    // child would be found.
    EXPECT_TRUE(view->findChildren<Leafrin::SignPage*>().isEmpty());
    for (const QPoint& spot : spots)
        clickAt(spot);
    QMimeData dropped;
    dropped.setUrls({pdf("late.pdf", 1)});
    // A drop is turned down instead of being passed to a model.
    EXPECT_FALSE(view->drop(dropped));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->pane(), nullptr);
}

TEST_F(WorkbenchWindow, PanesFollowTheToolAndTheOpenFile)
{
    const auto model = makeModel();
    MainView view(model.get(), false, false);
    // Merge has its own pane even without files, while a tool for one open file shows the empty
    // drop area until there is one.
    EXPECT_NE(qobject_cast<Leafrin::MergeView*>(view.pane()), nullptr);
    EXPECT_TRUE(view.sidebar()->showsHeader());

    model->setTool(Tool::sign);
    auto* empty = qobject_cast<Leafrin::EmptyDrop*>(view.pane());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), "Drop a PDF here");
    EXPECT_FALSE(empty->zone()->targeted());

    model->receive({pdf("doc.pdf", 2)});
    // The open file stays with the model while Merge shows, so the change to Compress below comes
    // straight to its pane and not to the empty area.
    model->setTool(Tool::merge);
    EXPECT_NE(qobject_cast<Leafrin::MergeView*>(view.pane()), nullptr);
    model->setTool(Tool::compress);
    EXPECT_NE(qobject_cast<Leafrin::CompressView*>(view.pane()), nullptr);

    // The sidebar's chosen row follows the model, and a click chooses.
    const auto rows = view.sidebar()->rows();
    // The rows stand in the order of the Tools menu, which makes 3 Compress and 1 Split.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[3]->chosen());
    EXPECT_FALSE(rows[3]->icon()->quiet());
    rows[1]->click();
    EXPECT_EQ(model->tool(), Tool::split);
    // A click stores the choice as well, just as the menu does.
    EXPECT_EQ(defaults->values.value(Leafrin::AppModel::toolKey).toString(), "split");
}

TEST_F(WorkbenchWindow, DropsGoToTheModelAndThePresetDropLightsEverything)
{
    const auto model = makeModel();
    model->setTool(Tool::organise);
    // The second argument lights the drop frame from the start, without any drag, and the empty
    // pane's own zone has to light up with it.
    MainView lit(model.get(), true, false);
    EXPECT_TRUE(lit.dropFrameShown());
    EXPECT_TRUE(qobject_cast<Leafrin::EmptyDrop*>(lit.pane())->zone()->targeted());

    MainView view(model.get(), false, false);
    EXPECT_FALSE(view.dropFrameShown());
    QMimeData text;
    text.setUrls({save("notes.txt", "hi")});
    // The drop counts as taken although the file is of no use: the model answers with a notice
    // instead of the drop failing silently.
    EXPECT_TRUE(view.drop(text));
    EXPECT_EQ(noticeText(*model), "PDF Tools works with PDFs and images.");
}

TEST_F(WorkbenchWindow, NoticeOffersTheFolderOnlyForAWrittenFile)
{
    const auto model = makeModel();
    Leafrin::NoticeBar bar(model.get());
    // isHidden() and not isVisible(), since the bar's window is not shown here and isVisible()
    // would be false in either case.
    EXPECT_TRUE(bar.isHidden());
    model->setNotice(Leafrin::Notice::error("Could not read a.jpg."));
    ASSERT_NE(bar.notice(), nullptr);
    EXPECT_EQ(bar.notice()->actionButton(), nullptr);
    model->setNotice(Leafrin::Notice::saved("Saved \u201Cx.pdf\u201D", QUrl::fromLocalFile("/tmp/x.pdf")));
    // The saved notice carries a file's address, and that brings the button; the error above has
    // none.
    ASSERT_NE(bar.notice()->actionButton(), nullptr);
    bar.notice()->dismissButton()->click();
    // The button has to clear the model's notice, not just hide the bar, and the bar then follows
    // the model.
    EXPECT_FALSE(model->notice().has_value());
    EXPECT_TRUE(bar.isHidden());
}

TEST_F(WorkbenchWindow, SavingBadgeIsAPillThatFitsItsText)
{
    Leafrin::SavingBadge badge(QStringLiteral("63% smaller"));
    EXPECT_EQ(badge.sizeHint().height(), 24);
    // A loose lower bound, half the text's width in the widget's font plus 20, so it holds without
    // knowing the exact font of the badge.
    EXPECT_GT(badge.sizeHint().width(), QFontMetrics(badge.font()).horizontalAdvance("63% smaller") / 2 + 20);
    badge.resize(badge.sizeHint());
    QImage drawn(badge.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    badge.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    // Filled faintly in the middle of its left end, clear in the corner outside the pill.
    EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
    // At 24 high the middle row is 12. Six pixels in, that row lies inside the rounded end, while
    // the corner pixel at 0, 0 lies outside it.
    EXPECT_GT(qAlpha(drawn.pixel(6, drawn.height() / 2)), 0);
}

TEST_F(WorkbenchWindow, CompressPaneSaysWhereItStands)
{
    struct Saving {
        double share;
        QString text;
    };
    // Below a tenth one decimal is shown, so 0.0999 reads 10.0%, while 0.1 itself reads 10%. From
    // there on whole percents: 62.4 goes down to 62 and 62.5 goes up to 63.
    for (const Saving& s : {Saving{0.0999, "10.0% smaller"}, Saving{0.1, "10% smaller"}, Saving{0.624, "62% smaller"},
                            Saving{0.625, "63% smaller"}})
        EXPECT_EQ(Leafrin::CompressView::savingText(s.share), s.text);
    EXPECT_EQ(Leafrin::CompressView::presetDetail(1), "Pictures up to 1750 px \u00B7 JPEG 55%");

    const auto model = makeModel();
    model->setTool(Tool::compress);
    model->receive({pdf("doc.pdf", 1)});
    Leafrin::CompressView view(model.get(), {});
    // Taken before any step, because the line about the original must read the same through all of
    // them.
    const QString original = view.originalText();
    EXPECT_TRUE(original.startsWith("Original: "));
    const QUuid id = model->file()->id;
    struct Step {
        std::function<void()> act;
        QString button;
        bool enabled;
        QString card;
    };
    // Two made-up results, one half as large and one that gained nothing, so that the outcomes do
    // not depend on the compressor.
    Leafrin::CompressOutcome shrunk{QByteArray(50, 'x'), 100, true}, same{QByteArray(100, 'x'), 100, false};
    // The order matters, since each step starts from the state the one before left behind. Only
    // the second starts real work; the others hand in a result for the file's id and preset
    // directly, with nullopt standing for a failure.
    const QList<Step> steps{
        {[] {}, "Compress", true, "Only the pictures get smaller"},
        {[&] { model->startCompress(); }, "Compressing\u2026", false,
         "Compressing\u2026 a long scan can take a little while"},
        {[&] { model->finishCompress(id, model->preset(), shrunk); }, "Save a Copy\u2026", true, ""},
        {[&] { model->finishCompress(id, model->preset(), same); }, "Save an Unchanged Copy\u2026", true,
         "Already as small as it gets"},
        {[&] { model->finishCompress(id, model->preset(), std::nullopt); }, "Compress", true,
         "This PDF could not be compressed"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button.toStdString());
        step.act();
        // The button is asked for after each step, not kept from the last one.
        ASSERT_NE(view.actionButton(), nullptr);
        EXPECT_EQ(view.actionButton()->title(), step.button);
        EXPECT_EQ(view.actionButton()->isEnabled(), step.enabled);
        EXPECT_EQ(view.stateTitle(), step.card);
        EXPECT_EQ(view.originalText(), original);
        // The presets lock only while work is running, so that the choice cannot change under it.
        for (QWidget* card : view.presetCards())
            EXPECT_EQ(card->isEnabled(), model->compressState().kind != CompressState::Kind::working);
    }
    // The compression started in the second step may still be running and has to end before the
    // model goes.
    settle();
}

TEST_F(WorkbenchWindow, MergePaneCountsAndLimitsItsMoves)
{
    EXPECT_EQ(Leafrin::MergeView::countLine(1, 1), "1 file \u00B7 1 page in the new PDF \u00B7 drag rows to reorder");
    const auto model = makeModel();
    Leafrin::MergeView view(model.get(), {});
    EXPECT_TRUE(view.showsEmptyDrop());
    model->addToMerge({pdf("a.pdf", 2), picture("b.png"), pdf("c.pdf", 4)});
    // A picture counts as one page: 2 + 1 + 4 = 7.
    EXPECT_EQ(view.countText(), "3 files \u00B7 7 pages in the new PDF \u00B7 drag rows to reorder");
    // One pair for each row, up first and down second. The first row cannot go up and the last
    // cannot go down.
    const auto moves = view.moveButtons();
    ASSERT_EQ(moves.size(), 3);
    EXPECT_FALSE(moves[0].first->isEnabled());
    EXPECT_TRUE(moves[0].second->isEnabled());
    EXPECT_TRUE(moves[2].first->isEnabled());
    EXPECT_FALSE(moves[2].second->isEnabled());
    // Down on the first row swaps it with the second, so a.pdf is found at 1.
    moves[0].second->click();
    EXPECT_EQ(QFileInfo(model->mergeItems()[1].url.toLocalFile()).fileName(), "a.pdf");
}

TEST_F(WorkbenchWindow, MergeRowsShowTheirFirstPage)
{
    const auto model = makeModel();
    model->addToMerge({pdf("a.pdf", 2), picture("b.png", QSize(60, 40))});
    // Declared before the view, because the context holds only a pointer to it and the view has to
    // be destroyed first.
    Leafrin::ThumbnailCache cache;
    Leafrin::ViewContext context;
    context.thumbnails = &cache;
    Leafrin::MergeView view(model.get(), context);
    view.resize(700, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The pictures have to be finished, and then delivered by a round of events, before
    // hasPicture() can be true.
    cache.waitForIdle();
    QCoreApplication::processEvents();
    ASSERT_EQ(view.rows().size(), 2);
    QList<Leafrin::PageThumb*> thumbs;
    for (QWidget* row : view.rows()) {
        const auto found = row->findChildren<Leafrin::PageThumb*>();
        // Exactly one in each row, so the index in thumbs is also the index of the merge item.
        ASSERT_EQ(found.size(), 1);
        thumbs.append(found.first());
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Leafrin::PageThumb* thumb = thumbs[i];
        EXPECT_EQ(thumb->size(), QSize(40, 52));
        // The key starts from the item's id and not its place in the list, so a row keeps its
        // picture when it moves. Page 0 is the first page.
        EXPECT_EQ(thumb->key(), Leafrin::ThumbnailCache::key(model->mergeItems()[i].id, 0, 160));
        EXPECT_TRUE(thumb->hasPicture());
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(thumb->graphicsEffect());
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->offset(), QPointF(0, 1));
        EXPECT_EQ(shadow->blurRadius(), 6);
        // The shadow is stronger in the dark look: 255 × 0.4 = 102 against 255 × 0.22, rounded to
        // 56.
        EXPECT_EQ(shadow->color().alpha(), qRound(255 * (ToolKit::Frost::isDark() ? 0.4 : 0.22)));
        // Between the number and the file's name.
        EXPECT_GT(thumb->x(), 40);
    }
    // The picture keeps its shape inside the frame and shows its own colour.
    EXPECT_DOUBLE_EQ(thumbs[1]->paperRect().width(), 40);
    // The 60 by 40 picture fills the width of 40, which leaves 40 × 40 / 60, about 26.7, for its
    // height.
    EXPECT_NEAR(thumbs[1]->paperRect().height(), 40.0 * 40 / 60, 0.1);
    const QImage drawn = thumbs[1]->grab().toImage();
    // Measured from the grabbed image's own size, so the middle is right on screens with more than
    // one pixel to a point.
    const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
    // The fixture fills its pictures with red 30 and blue 160. The slack of 12 allows for scaling
    // and drawing.
    EXPECT_NEAR(middle.blue(), 160, 12);
    EXPECT_NEAR(middle.red(), 30, 12);
    // The PDF's page is portrait, full height.
    EXPECT_EQ(thumbs[0]->paperRect().height(), 52);
    EXPECT_LT(thumbs[0]->paperRect().width(), 40);
}

TEST_F(WorkbenchWindow, EveryPresetCardsWordsStartLevelWhateverTheirLines)
{
    const auto model = makeModel();
    model->setTool(Tool::compress);
    model->receive({pdf("doc.pdf", 1)});
    Leafrin::CompressView view(model.get(), {});
    // As wide as the pane beside the window's side bar: one card's words take
    // two lines where the narrowest card would need three.
    view.resize(760, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    ASSERT_EQ(view.presetCards().size(), 3);
    QList<int> tops;
    for (QWidget* card : view.presetCards()) {
        ToolKit::FrostLabel* words = nullptr;
        // A maximum of 0 lines means no limit, which marks the card's longer description among its
        // labels.
        for (auto* label : card->findChildren<ToolKit::FrostLabel*>())
            if (label->maximumLines() == 0)
                words = label;
        ASSERT_NE(words, nullptr);
        // Drawn ink is measured instead of the label's position, because text centred in a taller
        // label starts lower although the labels themselves stand level.
        tops << inkTop(words, &view);
        // Rules out −1, the answer for a label that drew nothing; three of those would otherwise
        // count as level.
        EXPECT_GE(tops.last(), 0);
    }
    for (int i = 1; i < tops.size(); ++i)
        EXPECT_NEAR(tops[i], tops[0], 1) << "card " << i << "'s words start lower than the first card's";
}

TEST_F(WorkbenchWindow, SplitControlsGoUnderEachOtherWhenThereIsNoRoomBeside)
{
    // The two controls and the gap of 8 have to fit: 300 + 392 + 8 = 700, so 700 is just enough
    // and 699 is not.
    for (const auto& [room, range, mode, wide] : QList<std::tuple<int, int, int, bool>>{
             {700, 300, 392, true}, {699, 300, 392, false}, {500, 300, 392, false}})
        EXPECT_EQ(Leafrin::SplitView::fitsWide(room, range, mode), wide) << room;

    const auto model = makeModel();
    model->setTool(Tool::split);
    model->receive({pdf("pages.pdf", 4)});
    // The same rule in a real view, wide enough at 900 and too narrow at 620.
    for (const auto& [width, wide] : QList<std::pair<int, bool>>{{900, true}, {620, false}}) {
        SCOPED_TRACE(width);
        Leafrin::SplitView view(model.get(), {});
        view.resize(width, 560);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        EXPECT_EQ(view.controlsWide(), wide);
        ToolKit::FrostSegmented* mode = view.modeControl();
        QWidget* range = view.rangeGroup();
        // Both corners are taken in the view's coordinates, since the two controls need not share
        // a parent.
        const QPoint modeAt = mode->mapTo(&view, QPoint());
        const QPoint rangeAt = range->mapTo(&view, QPoint());
        if (wide) {
            EXPECT_GE(modeAt.x(), rangeAt.x() + range->width() + 8);
        } else {
            EXPECT_EQ(modeAt.x(), rangeAt.x());  // both at the leading edge
            // y plus height is the first row below the range group, and the gap of 9 comes on top.
            EXPECT_EQ(modeAt.y(), rangeAt.y() + range->height() + 9);
        }
        // Every option reads whole.
        const QList<QRectF> segments = mode->segmentRects(mode->width());
        ASSERT_EQ(segments.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(segments[i].width(), mode->contentWidth(i) + 2 * mode->segmentPadding()) << i;
        // The control's right end lies inside the view, so making the segments wide enough did not
        // push the last one out.
        EXPECT_LE(mode->mapTo(&view, QPoint(mode->width(), 0)).x(), view.width());
    }
}

TEST_F(WorkbenchWindow, CompressCalloutsKeepEveryLine)
{
    const auto model = makeModel();
    model->setTool(Tool::compress);
    model->receive({pdf("text.pdf", 1)});
    for (const int width : {780, 560}) {
        SCOPED_TRACE(width);
        Leafrin::CompressView view(model.get(), {});
        view.resize(width, 600);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        const auto callouts = view.findChildren<ToolKit::FrostCallout*>();
        ASSERT_EQ(callouts.size(), 1);
        ToolKit::FrostLabel* message = callouts.first()->messageLabel();
        ASSERT_NE(message, nullptr);
        // The text has to wrap at both widths, or the height check below would also pass for a
        // callout that only has room for one line.
        EXPECT_GE(message->linesAt(message->width()).size(), 2);
        EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    }
}

TEST_F(WorkbenchWindow, MergeRowsReorderLiveWhileDraggedAndTakeDroppedFiles)
{
    const auto model = makeModel();
    const QList<QUrl> files{pdf("1.pdf", 1), pdf("2.pdf", 1), pdf("3.pdf", 1)};
    // The list as the files' names without their ending, such as 2,3,1, which keeps the expected
    // orders short.
    const auto order = [&] {
        QStringList names;
        for (const auto& item : model->mergeItems())
            names.append(QFileInfo(item.url.toLocalFile()).baseName());
        return names.join(u',');
    };
    struct Case {
        int dragged, onto;
        const char* after;
    };
    // From 1,2,3: taking the first to the third place shifts the others up, taking the last to the
    // front shifts them down, and a row on itself changes nothing.
    for (const Case& c : {Case{0, 2, "2,3,1"}, Case{2, 0, "3,1,2"}, Case{1, 1, "1,2,3"}}) {
        // Emptied before each case, so that each one starts from 1,2,3 and with new ids.
        model->setMergeItems({});
        model->addToMerge(files);
        Leafrin::MergeView view(model.get(), {});
        const QUuid dragged = model->mergeItems()[c.dragged].id;
        // Entering the target row is the move; the drop that follows moves nothing more.
        QWidget* target = view.rows()[c.onto];
        auto data = std::unique_ptr<QMimeData>(Leafrin::Reorderable::dragData(dragged));
        EXPECT_TRUE(dragInto(target, data.get()));
        // Widgets handed to deleteLater are deleted now, so the drop meets only rows that are
        // still in use. That is also why the row is looked up again below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dropOnto(view.rows()[c.onto], data.get());
        EXPECT_EQ(order(), c.after) << c.dragged << " onto " << c.onto;
    }

    // Shown, a dragged row glides from where it was to its new place.
    {
        model->setMergeItems({});
        model->addToMerge(files);
        Leafrin::MergeView view(model.get(), {});
        Platform::ManualClock clock;
        Platform::ManualDisplayLink link;
        // Puts the glide on a clock and a display link that move only when the test says so; with
        // real time the halfway check would depend on the machine.
        view.motion().drive(clock, &link, false);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(700, 500);
        view.show();
        QCoreApplication::processEvents();
        // Both places are measured before the move, as the start and the goal of the glide.
        const int firstY = view.rows()[0]->y();
        const int thirdY = view.rows()[2]->y();
        ASSERT_LT(firstY, thirdY);
        auto data = std::unique_ptr<QMimeData>(Leafrin::Reorderable::dragData(model->mergeItems()[0].id));
        EXPECT_TRUE(dragInto(view.rows()[2], data.get()));
        QCoreApplication::processEvents();
        EXPECT_EQ(order(), "2,3,1");
        // In the list the row already has its new place, the third, but it is still drawn at the
        // first one, where the glide begins.
        QWidget* moved = view.rows()[2];
        EXPECT_EQ(moved->y(), firstY);
        // Time and redraw go separately: the clock moves on, and only the tick makes the row take
        // its new position. After 0.09 it is on its way and after 0.18 in all it has arrived.
        clock.advance(0.09);
        link.tick();
        EXPECT_GT(moved->y(), firstY);
        EXPECT_LT(moved->y(), thirdY);
        clock.advance(0.09);
        link.tick();
        EXPECT_EQ(moved->y(), thirdY);
        // The row now in front has come to rest too, at the top place that the dragged one left.
        EXPECT_EQ(view.rows()[0]->y(), firstY);
        // Each row covers its place in the list, as wide as the list.
        EXPECT_GT(moved->width(), 500);
        EXPECT_EQ(moved->size(), view.rows()[0]->size());
        EXPECT_TRUE(moved->isVisible());
    }

    // Something that is neither a row nor files is refused; files dropped on a row join the list.
    model->setMergeItems({});
    model->addToMerge(files);
    Leafrin::MergeView view(model.get(), {});
    QMimeData text;
    text.setText(QStringLiteral("just words"));
    EXPECT_FALSE(dragInto(view.rows()[0], &text));
    QMimeData dropped;
    dropped.setUrls({pdf("4.pdf", 2)});
    EXPECT_TRUE(dragInto(view.rows()[0], &dropped));
    // With rows, entering is already the move. With files it only says that they would be taken,
    // and the list grows at the drop.
    EXPECT_EQ(order(), "1,2,3");
    dropOnto(view.rows()[0], &dropped);
    EXPECT_EQ(order(), "1,2,3,4");

    // Drawn for a picture, rows cannot be dragged or dropped on.
    Leafrin::ViewContext still;
    // A pane drawn as a picture has no one to drag in it, so the rows get no drag helper at all.
    still.stillPicture = true;
    Leafrin::MergeView picture(model.get(), still);
    EXPECT_FALSE(picture.rows()[0]->acceptDrops());
    EXPECT_TRUE(picture.rows()[0]->findChildren<Leafrin::Reorderable*>().isEmpty());
}

TEST_F(WorkbenchWindow, AListTallerThanItsPaneShowsItsBarInAPictureToo)
{
    const auto model = makeModel();
    model->setTool(Tool::merge);
    QList<QUrl> files;
    // Twelve rows need far more than the pane's height of 320, so the list has to scroll.
    for (int i = 1; i <= 12; ++i)
        files << pdf(QStringLiteral("%1.pdf").arg(i), 1);
    model->addToMerge(files);
    Leafrin::ViewContext still;
    still.stillPicture = true;
    Leafrin::MergeView view(model.get(), still);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(600, 320);
    view.show();
    QApplication::processEvents();
    QStringList cut;
    // The walker can report other kinds of findings as well; only content that is cut off without
    // a way to reach it matters here.
    for (const ToolKit::LayoutFinding& finding : ToolKit::LayoutWalker::walk(view)) {
        if (finding.problem.startsWith(QStringLiteral("content cut")))
            cut << finding.widget + QStringLiteral(": ") + finding.problem;
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

TEST_F(WorkbenchWindow, SplitPaneShowsProblemsCountsAndTheSaveButton)
{
    const auto model = makeModel();
    model->setTool(Tool::split);
    model->receive({pdf("twelve.pdf", 12)});
    Leafrin::SplitView view(model.get(), {});
    // A newly opened file starts without a range, which is no mistake: saving is off, but no
    // problem is shown.
    EXPECT_EQ(view.countText(), "No pages chosen");
    EXPECT_EQ(view.saveButton()->title(), "Save as One PDF\u2026");
    EXPECT_FALSE(view.saveButton()->isEnabled());
    EXPECT_FALSE(view.showsProblem());

    struct Case {
        QString typed;
        QString problem;
    };
    // One case for each rule: a page past the end of twelve, a range that runs from high to low,
    // and a number below 1. The message takes the place of the hint and stops the saving.
    for (const Case& c : {Case{"14", "There is no page 14. This PDF has 12 pages."},
                          Case{"5-2", "\u201C5-2\u201D runs backwards. Put the lower page first."},
                          Case{"0", "Page numbers start at 1."}}) {
        model->setRangeText(c.typed);
        EXPECT_TRUE(view.showsProblem());
        EXPECT_EQ(view.hintLabel()->text(), c.problem);
        EXPECT_EQ(view.hintLabel()->color(), ToolKit::Frost::Token::danger);
        EXPECT_FALSE(view.saveButton()->isEnabled());
    }

    // 1-3 gives three pages, 7 gives one and 10-12 gives three: seven pages in three ranges.
    model->setRangeText("1-3, 7, 10-12");
    EXPECT_EQ(view.countText(), "7 of 12 pages chosen");
    struct Mode {
        Leafrin::SplitMode mode;
        QString button;
    };
    // The button names the number of files that will come out: one for each of the 3 ranges, one
    // for each of the 7 pages, or a single one.
    for (const Mode& m : {Mode{Leafrin::SplitMode::perRange, "Save 3 PDFs\u2026"},
                          Mode{Leafrin::SplitMode::perPage, "Save 7 PDFs\u2026"},
                          Mode{Leafrin::SplitMode::oneFile, "Save as One PDF\u2026"}}) {
        model->setSplitMode(m.mode);
        EXPECT_EQ(view.saveButton()->title(), m.button);
        EXPECT_TRUE(view.saveButton()->isEnabled());
    }
    view.rangeField()->setText("2");
    // setText does not emit textEdited, which a line edit keeps for a person's typing, so the
    // signal is sent by hand for the view to pass the text on.
    emit view.rangeField()->textEdited("2");
    EXPECT_EQ(model->rangeText(), "2");
}

TEST_F(WorkbenchWindow, ThePagesFieldIsTheDesignsFieldAndTakesWhatIsTyped)
{
    const auto model = makeModel();
    model->setTool(Tool::split);
    model->receive({pdf("twelve.pdf", 12)});
    Leafrin::SplitView view(model.get(), {});
    view.resize(900, 560);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();

    // The line edit itself has no frame; the design's field is its parent and draws around it, so
    // the sizes below are the parent's.
    auto* field = qobject_cast<ToolKit::FrostField*>(view.rangeField()->parentWidget());
    ASSERT_NE(field, nullptr) << "the range field is drawn as the design's field";
    EXPECT_EQ(field->radius(), ToolKit::Frost::controlRadius());
    EXPECT_FALSE(view.rangeField()->hasFrame());
    EXPECT_EQ(view.rangeField()->font(), ToolKit::Frost::font(ToolKit::FrostText::body));
    EXPECT_EQ(field->width(), 200);
    // As tall as its line of text and the design's padding above and below
    // it, no taller, and level with "All" and "None" beside it.
    EXPECT_EQ(field->height(), QFontMetrics(view.rangeField()->font()).height() + 2 * ToolKit::FrostField::verticalPadding);
    const auto buttons = view.rangeGroup()->findChildren<ToolKit::FrostButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The middle of a widget's height in the group's coordinates. Dividing by 2.0 keeps the half
    // pixel of an odd height: 27 gives 13.5.
    const auto middle = [&](QWidget* w) { return w->mapTo(view.rangeGroup(), QPointF(0, w->height() / 2.0)).y(); };
    for (ToolKit::FrostButton* button : buttons) {
        SCOPED_TRACE(button->title().toStdString());
        EXPECT_GE(field->height(), button->height());
        EXPECT_NEAR(middle(field), middle(button), 1);
    }

    view.rangeField()->setFocus();
    // Typed through key events, so the text reaches the model the way a person's would, without a
    // signal sent by hand.
    QTest::keyClicks(view.rangeField(), "2-4, 9");
    EXPECT_EQ(model->rangeText(), "2-4, 9");
    // 2-4 is three pages and 9 is one more.
    EXPECT_EQ(view.countText(), "4 of 12 pages chosen");
}
