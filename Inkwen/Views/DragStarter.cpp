/*
 * Runs Qt's own drag to its end, blocking the caller, and reports any outcome but an ignored one
 * as dropped.
 */
#include "Inkwen/Views/DragStarter.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace Inkwen {

bool QtDragStarter::start(QWidget* source, QMimeData* data, const QPixmap& picture, const QPoint& hotSpot)
{
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    drag->setPixmap(picture);
    drag->setHotSpot(hotSpot);
    return drag->exec(Qt::CopyAction) != Qt::IgnoreAction;
}

} // namespace Inkwen
