#pragma once

#include <functional>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

namespace ToolKit {

// The four drag-and-drop events of a tool window's content, routed to its
// model: whether a drop is taken, the "a picture hovers" flag, and the drop
// itself. Each content view forwards its events here.
struct DropRouting {
    std::function<bool(const QDropEvent&)> takes;
    std::function<void(bool)> setTargeted;
    std::function<bool(const QMimeData&)> receive;

    void enter(QDragEnterEvent* event) const;
    void move(QDragMoveEvent* event) const;
    void leave(QDragLeaveEvent* event) const;
    void drop(QDropEvent* event) const;
};

} // namespace ToolKit
