/*
 * Runs a copy-only Qt drag and blocks in exec() until it ends; the QDrag owns the data, and a null
 * picture is skipped.
 */
#include "Kadrel/Window/DragStarter.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace Kadrel {

void QtDragStarter::start(QWidget* source, QMimeData* data, const QPixmap& picture, const QPoint& hotSpot)
{
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(hotSpot);
    }
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace Kadrel
