#pragma once

#include <QPixmap>
#include <QPoint>

class QMimeData;
class QWidget;

namespace Kadrel {

// Starts a drag and returns when it has ended. Behind an interface so tests
// can run the drag source without a drag loop of the window system.
class DragStarter {
public:
    virtual ~DragStarter() = default;
    // Takes the data; the picture is held at hotSpot under the mouse.
    virtual void start(QWidget* source, QMimeData* data, const QPixmap& picture, const QPoint& hotSpot) = 0;
};

// Qt's own drag, offering a copy.
class QtDragStarter : public DragStarter {
public:
    void start(QWidget* source, QMimeData* data, const QPixmap& picture, const QPoint& hotSpot) override;
};

} // namespace Kadrel
