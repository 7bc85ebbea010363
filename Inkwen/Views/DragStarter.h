#pragma once

#include <QPixmap>
#include <QPoint>

class QMimeData;
class QWidget;

namespace Inkwen {

// Starts a drag and returns when it has ended, telling whether it was
// dropped. Behind an interface because a drag blocks in the window system's
// loop; tests replace it.
class DragStarter {
public:
    virtual ~DragStarter() = default;
    virtual bool start(QWidget* source, QMimeData* data, const QPixmap& picture, const QPoint& hotSpot) = 0;
};

// Qt's own drag, offering a copy.
class QtDragStarter : public DragStarter {
public:
    bool start(QWidget* source, QMimeData* data, const QPixmap& picture, const QPoint& hotSpot) override;
};

} // namespace Inkwen
