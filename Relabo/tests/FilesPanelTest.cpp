#include "Relabo/Model/RenamePlan.h"
#include "Relabo/Views/ColumnHeader.h"
#include "Relabo/Views/FileListModel.h"
#include "Relabo/Views/FileListView.h"
#include "Relabo/Views/FileRow.h"
#include "Relabo/Views/FilesPanel.h"
#include "Relabo/Views/MainView.h"
#include "Relabo/Views/RulesPanel.h"
#include "Relabo/Snapshot/SampleModel.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Frost/MonoDigits.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ModelFixture.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

using namespace Relabo;
using ToolKit::Frost;

namespace {

class FilesPanelTest : public RelaboTest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        model = makeModel();
        panel = std::make_unique<FilesPanel>(model.get());
        panel->resize(700, 600);
    }

    void listFiles(const QStringList& names)
    {
        for (const QString& name : names)
            write(name);
        model->addNow(urls(names));
    }

    bool shows(const QWidget* widget) const { return widget && widget->isVisibleTo(panel.get()); }

    QString footer() const { return panel->countLabel()->text(); }

    std::unique_ptr<AppModel> model;
    std::unique_ptr<FilesPanel> panel;
};

} // namespace

TEST_F(FilesPanelTest, AnEmptyListShowsTheDropArea)
{
    EXPECT_TRUE(shows(panel->dropArea()));
    EXPECT_FALSE(shows(panel->list()));
    EXPECT_FALSE(shows(panel->columnHeader()));
    EXPECT_FALSE(panel->dropZone()->targeted());
    EXPECT_EQ(footer(), QStringLiteral("No files yet"));
    EXPECT_FALSE(panel->clearButton()->isEnabled());
    EXPECT_FALSE(shows(panel->undoButton()));

    listFiles({"a.txt"});
    EXPECT_FALSE(shows(panel->dropArea()));
    EXPECT_TRUE(shows(panel->list()));
    EXPECT_TRUE(shows(panel->columnHeader()));
    EXPECT_EQ(panel->list()->model()->rowCount(), 1);
    EXPECT_EQ(footer(), QStringLiteral("1 file · 0 will be renamed"));
    EXPECT_TRUE(panel->clearButton()->isEnabled());
    EXPECT_FALSE(shows(panel->problemLabel()));
}

TEST_F(FilesPanelTest, TheHeaderStandsOverTheRowsWhichKeepClearOfTheWellsSides)
{
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    const ToolKit::ColumnHeading& heading = *panel->columnHeader();
    EXPECT_TRUE(heading.rowColumnEdges().isEmpty());  // no rows yet

    struct Case {
        int files;
        bool scrolls;
    };
    for (const Case& c : {Case{3, false}, Case{40, true}}) {
        SCOPED_TRACE(c.files);
        model->clearList();
        QStringList names;
        for (int i = 0; i < c.files; ++i)
            names << QStringLiteral("file %1.txt").arg(i);
        listFiles(names);
        QCoreApplication::processEvents();
        FileListView* list = panel->list();
        EXPECT_EQ(list->verticalScrollBar()->isVisible(), c.scrolls);

        const QList<qreal> captions = heading.captionEdges();
        const QList<qreal> columns = heading.rowColumnEdges();
        ASSERT_EQ(captions.size(), 3);
        ASSERT_EQ(columns.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(captions[i], columns[i], 0.5) << "column " << i;

        // The rows keep the same gutter on both sides, the bar standing in the right one.
        const QRect rows(list->viewport()->mapTo(panel.get(), QPoint()), list->viewport()->size());
        EXPECT_EQ(rows.left(), FileListView::sideInset);
        EXPECT_EQ(panel->width() - rows.right() - 1, FileListView::sideInset);
        const QRect first = list->visualRect(list->model()->index(0, 0));
        EXPECT_EQ(first.width(), rows.width());

        // A click on the first row's number still picks that row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.topLeft() + QPoint(20, first.height() / 2));
        EXPECT_EQ(model->selection(), QSet<QUuid>{model->items().first().id});
    }
}

TEST_F(FilesPanelTest, TheFooterCountsFilesChangesAndProblems)
{
    EXPECT_EQ(FilesPanel::countText(3, 2), QStringLiteral("3 files · 2 will be renamed"));
    EXPECT_EQ(FilesPanel::problemText(1), QStringLiteral("1 problem to fix first"));
    EXPECT_EQ(FilesPanel::problemText(2), QStringLiteral("2 problems to fix first"));

    listFiles({"a.txt", "b.txt"});
    ReplaceRule clash;
    clash.find = QStringLiteral("b");
    clash.with = QStringLiteral("a");
    model->addRule(clash);
    EXPECT_TRUE(shows(panel->problemLabel()));
    EXPECT_EQ(panel->problemTextLabel()->text(), FilesPanel::problemText(model->problemCount()));
    EXPECT_EQ(footer(), QStringLiteral("2 files · 1 will be renamed"));
}

TEST_F(FilesPanelTest, TheDirectionButtonRestsInManualOrderAndADragSwitchesToIt)
{
    listFiles({"a.txt", "b.txt", "c.txt"});
    EXPECT_TRUE(panel->directionButton()->isEnabled());
    EXPECT_EQ(panel->directionButton()->toolTip(), QStringLiteral("Smallest or earliest first. Click to reverse."));
    panel->directionButton()->click();
    EXPECT_FALSE(model->ascending());
    EXPECT_EQ(panel->directionButton()->toolTip(), QStringLiteral("Largest or latest first. Click to reverse."));

    // Dragging row 0 below row 1 (destination counted before the row is taken out).
    FileListModel* list = panel->list()->listModel();
    std::unique_ptr<QMimeData> dragged(list->mimeData({list->index(0)}));
    list->dropMimeData(dragged.get(), Qt::MoveAction, 2, 0, {});
    EXPECT_EQ(model->sortKey(), SortKey::manual);
    EXPECT_EQ(panel->sortMenu()->buttonTitle(), QStringLiteral("Manual order"));
    EXPECT_FALSE(panel->directionButton()->isEnabled());
    EXPECT_EQ(names(*model), (QStringList{"b.txt", "c.txt", "a.txt"}));

    emit panel->sortMenu()->selectionChanged(static_cast<int>(SortKey::size));
    EXPECT_TRUE(panel->directionButton()->isEnabled());
}

TEST_F(FilesPanelTest, SubfoldersAreOfferedOnlyForTheFilesInside)
{
    EXPECT_TRUE(panel->subfoldersAction()->isEnabled());
    EXPECT_TRUE(panel->folderContentsAction()->isChecked());
    panel->folderItselfAction()->trigger();
    EXPECT_TRUE(model->foldersAsItems());
    EXPECT_FALSE(panel->subfoldersAction()->isEnabled());
    panel->folderContentsAction()->trigger();
    EXPECT_TRUE(panel->subfoldersAction()->isEnabled());
    panel->subfoldersAction()->trigger();
    EXPECT_TRUE(model->includeSubfolders());
}

TEST_F(FilesPanelTest, RemovingActsOnTheClickedRowOrTheSelection)
{
    listFiles({"a.txt", "b.txt", "c.txt", "d.txt"});
    FileListView* list = panel->list();
    model->setSelection({model->items()[0].id, model->items()[1].id});
    EXPECT_EQ(list->selectionModel()->selectedIndexes().size(), 2) << "the view shows the model's selection";

    // Unselected row: only it goes.
    std::unique_ptr<QMenu> menu(list->contextMenu(3));
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Remove from List"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Show in Folder"));
    menu->actions()[0]->trigger();
    EXPECT_EQ(names(*model), (QStringList{"a.txt", "b.txt", "c.txt"}));

    // A selected row: every selected row goes.
    menu.reset(list->contextMenu(1));
    menu->actions()[0]->trigger();
    EXPECT_EQ(names(*model), (QStringList{"c.txt"}));

    // Delete with nothing selected changes nothing; with a row selected it removes it.
    model->setSelection({});
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(names(*model), (QStringList{"c.txt"}));
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select);
    EXPECT_EQ(model->selection().size(), 1) << "the model follows the view's selection";
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_TRUE(model->items().isEmpty());
}

TEST_F(FilesPanelTest, ShowInFolderRevealsTheRowsFile)
{
    listFiles({"a.txt", "b.txt"});
    QList<QUrl> revealed;
    model->setFileViewer([&revealed](const QList<QUrl>& files) { revealed = files; });
    std::unique_ptr<QMenu> menu(panel->list()->contextMenu(1));
    menu->actions()[1]->trigger();
    EXPECT_EQ(revealed, (QList<QUrl>{QUrl::fromLocalFile(path("b.txt"))}));
}

TEST_F(FilesPanelTest, FilesDroppedBetweenRowsKeepTheirDropOrder)
{
    listFiles({"a.txt", "b.txt"});
    model->setSortKey(SortKey::manual);
    for (const char* name : {"z.txt", "m.txt", "c.txt"})
        write(QLatin1String(name));
    QMimeData dropped;
    dropped.setUrls(urls({"z.txt", "m.txt", "c.txt"}) << QUrl(QStringLiteral("https://example.org/x.txt")));
    FileListModel* list = panel->list()->listModel();
    EXPECT_TRUE(list->canDropMimeData(&dropped, Qt::CopyAction, 1, 0, {}));
    EXPECT_TRUE(list->dropMimeData(&dropped, Qt::CopyAction, 1, 0, {}));
    waitForScans(*model);
    EXPECT_EQ(names(*model), (QStringList{"a.txt", "z.txt", "m.txt", "c.txt", "b.txt"}));

    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/"))});
    EXPECT_FALSE(list->canDropMimeData(&web, Qt::CopyAction, 0, 0, {}));
}

TEST_F(FilesPanelTest, AfterARenameTheNoticeOffersUndoAndAFailureNever)
{
    listFiles({"a.txt", "b.txt"});
    NumberRule number;
    model->addRule(number);
    model->rename();
    ASSERT_NE(panel->notice(), nullptr);
    ASSERT_NE(panel->notice()->actionButton(), nullptr);
    EXPECT_TRUE(shows(panel->undoButton()));
    EXPECT_TRUE(panel->undoButton()->toolTip().startsWith(QStringLiteral("Puts back the old names of the 2 files renamed ")));

    // Adding a file takes the success notice away; the footer's button stays.
    write("c.txt");
    model->addNow(urls({"c.txt"}));
    EXPECT_EQ(panel->notice(), nullptr);
    EXPECT_TRUE(shows(panel->undoButton()));

    // A rename that fails part-way: a failure notice, never with Undo.
    model->clearList();
    listFiles({"d.txt", "e.txt"});
    model->setRenameStep([](const Move& move) -> std::optional<RenameError> {
        return RenameError::failed(move.from, move.to, QStringLiteral("No room"));
    });
    model->rename();
    ASSERT_TRUE(model->banner().has_value());
    ASSERT_EQ(model->banner()->kind, Banner::Kind::failure);
    ASSERT_NE(panel->notice(), nullptr);
    EXPECT_EQ(panel->notice()->actionButton(), nullptr);
    panel->notice()->dismissButton()->click();
    EXPECT_FALSE(model->banner().has_value());
    EXPECT_EQ(panel->notice(), nullptr);
}

TEST_F(FilesPanelTest, ARefusalBringsTheClashingRowsIntoViewClearOfItsNotice)
{
    panel->resize(700, 420);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("m%1.txt").arg(i, 2, 10, QLatin1Char('0'));
    names << QStringLiteral("zz1.txt") << QStringLiteral("zz1z.txt");
    listFiles(names);
    ReplaceRule replace;
    replace.find = QStringLiteral("z");
    model->addRule(replace);
    ASSERT_EQ(model->problemCount(), 2);
    QCoreApplication::processEvents();
    FileListView* list = panel->list();
    ASSERT_EQ(list->verticalScrollBar()->value(), 0);

    model->setBanner(Banner::failure(QStringLiteral("Nothing was renamed: the folder changed and some new names now clash.")));
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    ASSERT_NE(panel->notice(), nullptr);
    const QRect notice(panel->notice()->mapTo(panel.get(), QPoint()), panel->notice()->size());
    for (int row : {12, 13}) {
        SCOPED_TRACE(row);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        EXPECT_TRUE(list->viewport()->rect().contains(rect));  // whole, warning line too
        EXPECT_FALSE(QRect(list->viewport()->mapTo(panel.get(), rect.topLeft()), rect.size()).intersects(notice));
    }

    // A success never moves the list.
    model->dismissBanner();
    list->verticalScrollBar()->setValue(0);
    model->setBanner(Banner::success(QStringLiteral("Renamed 2 files.")));
    QCoreApplication::processEvents();
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}

TEST_F(FilesPanelTest, AtItsLeastSizeTheSortMenuShowsEachOrderWhole)
{
    // Embedded in a host that offers next to no room, the window is as small as it goes.
    MainView embedded(model.get(), true);
    embedded.setAttribute(Qt::WA_DontShowOnScreen);
    embedded.resize(embedded.sizeThatFits(QSizeF(10, 10)).toSize());
    embedded.show();
    for (SortKey key : SortKeys::all()) {
        model->setSortKey(key);
        QApplication::processEvents();
        const ToolKit::FrostMenu* sort = embedded.filesPanel()->sortMenu();
        EXPECT_GE(sort->width(), sort->sizeHint().width()) << FilesPanel::title(key).toStdString();
    }
}

TEST_F(FilesPanelTest, TheWholeWindowTakesDroppedFiles)
{
    MainView view(model.get(), false);
    write("a.txt");
    write("b.txt");
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/"))});
    EXPECT_FALSE(view.drop(web));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path("a.txt")), QUrl(QStringLiteral("https://example.org/")),
                   QUrl::fromLocalFile(path("b.txt"))});
    EXPECT_TRUE(view.drop(files));
    waitForScans(*model);
    EXPECT_EQ(names(*model), (QStringList{"a.txt", "b.txt"}));

    EXPECT_EQ(view.topInset(), 16);
    EXPECT_NE(view.rulesPanel()->header(), nullptr);
    MainView embedded(model.get(), true);
    EXPECT_EQ(embedded.topInset(), 16);
    EXPECT_EQ(embedded.rulesPanel()->header(), nullptr);
    // Embedded, it takes the room a host offers and never less than its least size.
    EXPECT_EQ(embedded.sizeThatFits(QSizeF(950, 700)), QSizeF(950, 700));
    const QSizeF tiny = embedded.sizeThatFits(QSizeF(10, 10));
    EXPECT_GE(tiny.width(), 340);
    EXPECT_EQ(tiny, QSizeF(embedded.minimumSizeHint().expandedTo(embedded.minimumSize())));
    view.resize(1400, 700);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.rulesPanel()->width(), 340);
    EXPECT_GT(view.filesPanel()->width(), 900);
}

// At the window's least size a warning may be cut to one line; hovering the
// row shows it whole in the row's tooltip.
TEST_F(FilesPanelTest, AtTheLeastSizeACutWarningIsWholeInTheRowsTooltip)
{
    auto problems = SampleModel::make(SampleModel::problemRules(), {QStringLiteral("Budget.xlsx")});
    MainView view(problems.get(), false, nullptr, ToolKit::FrostContext::snapshot());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(900, 568);
    view.show();
    QCoreApplication::processEvents();
    FileListView* list = view.filesPanel()->list();
    const QFontMetricsF detail(Frost::font(ToolKit::FrostText::detail));
    int cut = 0;
    for (int row = 0; row < problems->preview().size(); ++row) {
        const Proposal& proposal = problems->preview()[row];
        if (!proposal.problem)
            continue;
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        QCoreApplication::processEvents();
        const QRect rect = list->visualRect(index);
        ASSERT_TRUE(rect.isValid());
        const QRectF content = QRectF(rect).adjusted(FileRow::horizontalInset, 0, -FileRow::horizontalInset, 0);
        const QString message = proposal.problem->message();
        if (detail.horizontalAdvance(message) > FileRow::nameColumns(content).second.width())
            ++cut;
        const QPoint at = rect.center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &help);
        EXPECT_EQ(QToolTip::text(), message) << "row " << row;
        QToolTip::hideText();
    }
    EXPECT_GT(cut, 0) << "at this size some warnings are cut in the row";
}

TEST_F(FilesPanelTest, ARefusalsWordsLeaveNoWordAloneOnTheirLastLine)
{
    auto problems = SampleModel::make(SampleModel::problemRules(), {QStringLiteral("Budget.xlsx")});
    MainView view(problems.get(), false, nullptr, ToolKit::FrostContext::snapshot());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    // What a refused rename says when the folder changed under the list.
    const QString refusal = RenamePlan::refusal(problems->preview());
    ASSERT_TRUE(refusal.contains(QStringLiteral("now clash")));
    problems->setBanner(Banner::failure(refusal));
    for (const QSize size : {QSize(900, 568), QSize(1080, 680)}) {
        SCOPED_TRACE(size.width());
        view.resize(size);
        view.show();
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ToolKit::FrostNotice* notice = view.filesPanel()->notice();
        ASSERT_NE(notice, nullptr);
        const QStringList lines = notice->textLabel()->shownLines();
        EXPECT_EQ(lines.join(u' '), notice->textLabel()->text());
        EXPECT_TRUE(lines.size() == 1 || lines.last().contains(u' ')) << lines.join(u'|').toStdString();
    }
}

TEST(FileRow, DrawsNumbersNamesAndProblems)
{
    Proposal same{QUuid::createUuid(), QStringLiteral("/t"), QStringLiteral("a.txt"), QStringLiteral("a.txt"), {}};
    const FileRow first(0, same, false);
    const FileRow tenth(9, same, false);
    EXPECT_EQ(first.number(), QStringLiteral("1"));
    EXPECT_EQ(tenth.number(), QStringLiteral("10"));
    // Every digit takes one width, so the numbers line up on the right.
    const QFont caption = Frost::font(ToolKit::FrostText::caption);
    EXPECT_DOUBLE_EQ(ToolKit::MonoDigits::width(caption, QStringLiteral("11")),
                     ToolKit::MonoDigits::width(caption, QStringLiteral("10")));
    EXPECT_DOUBLE_EQ(2 * ToolKit::MonoDigits::width(caption, first.number()),
                     ToolKit::MonoDigits::width(caption, tenth.number()));
    EXPECT_TRUE(first.unchanged());
    EXPECT_EQ(first.arrowColor(), Frost::Token::tertiary);
    EXPECT_EQ(first.newNamePieces(), (QList<FileRow::Piece>{{"a.txt", Frost::Token::tertiary, QFont::Normal}}));
    EXPECT_EQ(first.help(), QStringLiteral("/t/a.txt"));
    EXPECT_EQ(first.fillOpacity(), 0);

    Proposal renamed = same;
    renamed.newName = QStringLiteral("001 a.txt");
    const FileRow changed(0, renamed, false);
    EXPECT_EQ(changed.arrowColor(), Frost::Token::accent);
    EXPECT_EQ(changed.newNamePieces(), (QList<FileRow::Piece>{{"001 ", Frost::Token::accent, QFont::DemiBold},
                                                              {"a.txt", Frost::Token::text, QFont::Normal}}));

    Proposal broken = renamed;
    broken.problem = Problem::exists();
    const FileRow problem(0, broken, false);
    EXPECT_EQ(problem.arrowColor(), Frost::Token::danger);
    EXPECT_EQ(problem.newNamePieces(), (QList<FileRow::Piece>{{"001 a.txt", Frost::Token::danger, QFont::Medium}}));
    EXPECT_EQ(problem.help(), Problem::exists().message());
    EXPECT_EQ(problem.fillOpacity(), 0.09);
    EXPECT_TRUE(problem.showsBorder());
    EXPECT_FALSE(FileRow(0, broken, true).showsBorder()) << "selecting the row takes its border away";
    EXPECT_GT(FileRow::height(true), FileRow::height(false));
}

TEST(FileRow, ShortensANewNameInItsMiddleKeepingItsMarks)
{
    const QList<FileRow::Piece> pieces{{"2024-05-01_", Frost::Token::accent, QFont::DemiBold},
                                       {QString(60, QLatin1Char('x')) + ".jpg", Frost::Token::text, QFont::Normal}};
    EXPECT_EQ(FileRow::elidedMiddle(pieces, 5000), pieces);
    const QList<FileRow::Piece> cut = FileRow::elidedMiddle(pieces, 160);
    ASSERT_GE(cut.size(), 2);
    EXPECT_EQ(cut.first().color, Frost::Token::accent);
    EXPECT_TRUE(cut.first().text.startsWith(QStringLiteral("2024")));
    EXPECT_TRUE(cut.last().text.endsWith(QStringLiteral(".jpg")));
    QString joined;
    qreal width = 0;
    for (const FileRow::Piece& piece : cut) {
        joined += piece.text;
        width += QFontMetricsF(FileRow::fontOf(piece)).horizontalAdvance(piece.text);
    }
    EXPECT_TRUE(joined.contains(QStringLiteral("…")));
    EXPECT_LE(width, 161);
}
