#include "ToolKit/Export/DragStarter.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace ToolKit {

bool QtDragStarter::start(QWidget* source, QMimeData* data, const QPixmap& picture, const QPoint& hotSpot)
{
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(hotSpot);
    }
    return drag->exec(Qt::CopyAction, Qt::CopyAction) != Qt::IgnoreAction;
}

} // namespace ToolKit
