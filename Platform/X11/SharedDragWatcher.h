#pragma once

#include "Platform/X11/DragWatcher.h"

#include <memory>

namespace Platform::X11 {

// The program's one watch of the desktop's drags. The catcher and the file
// shelf both follow drags; two watchers on Qt's connection would each select
// the same root events, and the one stopped first would take them away from
// the other. While anybody holds it, this is the same watcher.
struct SharedDragWatcher {
    static std::shared_ptr<DragWatcher> get();
};

} // namespace Platform::X11
