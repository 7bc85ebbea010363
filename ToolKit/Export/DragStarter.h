#pragma once

#include <QPixmap>
#include <QPoint>

class QMimeData;
class QWidget;

namespace ToolKit {

// Starts a drag of a tool's picture out to another program and returns when
// it has ended, telling whether it was dropped. Behind an interface because
// a drag blocks in the window system's loop; tests replace it.
class DragStarter {
public:
    virtual ~DragStarter() = default;
    // Takes the data; the picture (none: the system's own) is held at
    // hotSpot under the pointer.
    virtual bool start(QWidget* source, QMimeData* data, const QPixmap& picture, const QPoint& hotSpot) = 0;
};

// Qt's own drag, offering a copy.
class QtDragStarter : public DragStarter {
public:
    bool start(QWidget* source, QMimeData* data, const QPixmap& picture, const QPoint& hotSpot) override;
};

} // namespace ToolKit
