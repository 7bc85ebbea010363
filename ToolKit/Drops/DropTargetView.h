#pragma once

#include <QWidget>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

namespace ToolKit {

// A tool window's content that takes drops. It handles the four
// drag-and-drop events the same way for every tool and asks the tool only
// three things: whether a drop is taken, to show or hide the "a picture
// hovers" look, and to take the dropped data.
class DropTargetView : public QWidget {
    Q_OBJECT
public:
    explicit DropTargetView(QWidget* parent = nullptr);

protected:
    // Whether the drag or drop in this event would be taken.
    virtual bool takes(const QDropEvent& event) const = 0;
    // On while a drag that would be taken is over the view.
    virtual void setDropTargeted(bool targeted) = 0;
    // Takes what was dropped; whether it was taken.
    virtual bool receive(const QMimeData& data) = 0;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace ToolKit
