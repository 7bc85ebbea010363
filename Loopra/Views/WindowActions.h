#pragma once

#include <functional>

namespace Loopra {

// What the editor's views ask of their host: the open and the export panel.
struct WindowActions {
    std::function<void()> open;
    std::function<void()> exportClip;
};

// How a view of the editor is drawn: live in a window, or still in a picture.
struct EditorContext {
    bool staticMode = false;     // the poster instead of the player
    bool dropHighlight = false;  // drawn as if a file were dragged over it
    bool embedded = false;       // in a host's pane
};

} // namespace Loopra
