#include "ToolKit/Drops/DropRouting.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace ToolKit {

void DropRouting::enter(QDragEnterEvent* event) const
{
    if (!takes(*event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setTargeted(true);
}

void DropRouting::move(QDragMoveEvent* event) const
{
    if (takes(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DropRouting::leave(QDragLeaveEvent* event) const
{
    setTargeted(false);
    event->accept();
}

void DropRouting::drop(QDropEvent* event) const
{
    setTargeted(false);
    if (takes(*event) && event->mimeData() && receive(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace ToolKit
