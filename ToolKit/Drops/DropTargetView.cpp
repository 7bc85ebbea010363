#include "ToolKit/Drops/DropTargetView.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace ToolKit {

DropTargetView::DropTargetView(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
}

void DropTargetView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!takes(*event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropTargeted(true);
}

void DropTargetView::dragMoveEvent(QDragMoveEvent* event)
{
    if (takes(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DropTargetView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTargeted(false);
    event->accept();
}

void DropTargetView::dropEvent(QDropEvent* event)
{
    setDropTargeted(false);
    if (takes(*event) && event->mimeData() && receive(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace ToolKit
