#include "Platform/X11/SharedDragWatcher.h"

namespace Platform::X11 {

std::shared_ptr<DragWatcher> SharedDragWatcher::get()
{
    // Main thread only, like the watcher itself.
    static std::weak_ptr<DragWatcher> current;
    if (std::shared_ptr<DragWatcher> watcher = current.lock())
        return watcher;
    auto watcher = std::make_shared<DragWatcher>();
    current = watcher;
    return watcher;
}

} // namespace Platform::X11
