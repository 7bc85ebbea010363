/*
 * Turns Qt's drag events into calls to the view's callbacks: the point goes out through moved
 * first, then accepts decides the drop action, and a drop's data is handed to dropped, whose
 * result decides whether the drop is accepted.
 */
#include "Catch/Side/CatchView.h"

#include "Catch/Side/CatchPanelSize.h"
#include "Catch/Windows/DropPasteboard.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace Catch {

CatchView::CatchView(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(CatchPanelSize::width, CatchPanelSize::height);
}

void CatchView::dragEnterEvent(QDragEnterEvent* event)
{
    const QPointF p = event->position();
    moved(p);
    // Let in at any point, so the moves keep coming.
    event->accept();
    if (accepts(p)) {
        entered();
        event->setDropAction(Qt::CopyAction);
    } else {
        event->setDropAction(Qt::IgnoreAction);
    }
}

void CatchView::dragMoveEvent(QDragMoveEvent* event)
{
    const QPointF p = event->position();
    moved(p);
    // Asked afresh on each move, so the copy badge can come and go within one drag.
    if (accepts(p)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void CatchView::dropEvent(QDropEvent* event)
{
    const QPointF p = event->position();
    moved(p);
    if (!accepts(p) || !event->mimeData()) {
        event->ignore();
        return;
    }
    const auto board = DropPasteboard::read(*event->mimeData());
    // A false result refuses the drop even at an accepted point.
    if (dropped(*board)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace Catch
