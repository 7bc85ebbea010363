#pragma once

#include "ToolKit/Design/Frost/FrostContext.h"

#include <functional>

namespace Leafrin {

class ThumbnailCache;

// What the workbench's main view hands down to the panes inside it.
struct ViewContext {
    // Drawn for a picture: nothing moves (no spinners).
    bool stillPicture = false;
    // Files hover over the window: drop zones show their highlighted state.
    std::function<bool()> filesHovering = [] { return false; };
    // Opens the signature pad.
    std::function<void()> openPad = [] {};
    ToolKit::FrostContext frost;
    // Where page pictures are kept; the main view makes one when none is given.
    ThumbnailCache* thumbnails = nullptr;
};

} // namespace Leafrin
