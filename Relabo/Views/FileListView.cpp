/*
 * Shows the files and keeps the view's selection and the AppModel's in step. A selection made in
 * the view goes out through pushSelection(), and a change in the model or a replaced list comes
 * back through pullSelection(); m_syncing stops one from setting off the other. Removing and
 * revealing are passed to the AppModel, and the rows follow through FileListModel.
 */
#include "Relabo/Views/FileListView.h"

#include "Relabo/Model/AppModel.h"
#include "Relabo/Views/FileListModel.h"
#include "Relabo/Views/FileRowDelegate.h"
#include "ToolKit/Design/Scrolling/FrostScrollBar.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace Relabo {

FileListView::FileListView(AppModel* model, QWidget* parent)
    : QListView(parent)
    , m_model(model)
    , m_list(new FileListModel(model, this))
{
    setModel(m_list);
    setItemDelegate(new FileRowDelegate(model, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ToolKit::FrostScrollBar::install(this);
    // The range changes when the rows start or stop fitting, which is when the bar appears or
    // goes.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &FileListView::fitGutters);
    fitGutters();
    viewport()->setAutoFillBackground(false);
    setContextMenuPolicy(Qt::CustomContextMenu);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileListView::pushSelection);
    connect(m_model, &AppModel::selectionChanged, this, &FileListView::pullSelection);
    // A model reset clears the view's selection without emitting selectionChanged, so the AppModel
    // still has the selected ids and they can be selected again here.
    connect(m_list, &FileListModel::rowsReplaced, this, &FileListView::pullSelection);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = indexAt(at);
        if (!index.isValid())
            return;
        QMenu* menu = contextMenu(index.row());
        // popup() returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(viewport()->mapToGlobal(at));
    });
    pullSelection();
}

QMenu* FileListView::contextMenu(int row)
{
    // The actions capture the id, not the row, since the row may hold another file by the time one
    // is chosen.
    const QUuid id = m_list->idAt(row);
    auto* menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("Remove from List")), &QAction::triggered, m_model,
            [model = m_model, id] { model->remove(id); });
    connect(menu->addAction(QStringLiteral("Show in Folder")), &QAction::triggered, m_model,
            [model = m_model, id] { model->revealInFinder(id); });
    return menu;
}

bool FileListView::showFirstProblem()
{
    const QList<Proposal>& preview = m_model->preview();
    const auto found = std::find_if(preview.cbegin(), preview.cend(),
                                    [](const Proposal& proposal) { return proposal.problem.has_value(); });
    if (found == preview.cend())
        return false;
    // The position in the preview serves as the row number, because the list model keeps its ids
    // in preview order.
    scrollTo(m_list->index(static_cast<int>(found - preview.cbegin())), QAbstractItemView::PositionAtTop);
    return true;
}

void FileListView::fitGutters()
{
    // The bar is as thin as the gutter (or thinner): the rows keep their
    // place whether it shows or not.
    QScrollBar* bar = verticalScrollBar();
    const bool barShows = bar->maximum() > bar->minimum() && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    // The bar's width comes out of the gutter of 10: a bar 8 wide leaves a margin of 2, and one
    // wider than 10 leaves 0.
    const int right = barShows ? std::max(0, sideInset - bar->sizeHint().width()) : sideInset;
    const QMargins wanted(sideInset, 0, right, 0);
    // New margins resize the viewport, which can change the scroll range and call this again;
    // setting them only when they differ lets that come to rest.
    if (viewportMargins() != wanted)
        setViewportMargins(wanted);
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        m_model->removeSelected();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void FileListView::pushSelection()
{
    if (m_syncing)
        return;
    QSet<QUuid> ids;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        ids.insert(m_list->idAt(index.row()));
    // setSelection() can make the model announce the change, which is connected to
    // pullSelection(). Without the flag that would rebuild the selection while the user is still
    // making it.
    m_syncing = true;
    m_model->setSelection(ids);
    m_syncing = false;
    viewport()->update();
}

void FileListView::pullSelection()
{
    if (m_syncing)
        return;
    m_syncing = true;
    QItemSelection selection;
    for (const QUuid& id : m_model->selection()) {
        // Selected ids without a row in the list are passed over.
        const int row = m_list->rowOf(id);
        if (row >= 0)
            selection.select(m_list->index(row), m_list->index(row));
    }
    // Replaces the old selection in one step. The selectionChanged this emits reaches
    // pushSelection(), which returns because the flag is still set; clear the flag only
    // afterwards.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    viewport()->update();
}

} // namespace Relabo
