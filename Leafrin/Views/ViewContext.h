#pragma once

#include "ToolKit/Design/Frost/FrostContext.h"

#include <functional>

namespace Leafrin {

// What the workbench's main view hands down to the panes inside it.
struct ViewContext {
    // Drawn for a picture: nothing moves (no spinners).
    bool stillPicture = false;
    // Files hover over the window: drop zones show their highlighted state.
    std::function<bool()> filesHovering = [] { return false; };
    // Opens the signature pad.
    std::function<void()> openPad = [] {};
    ToolKit::FrostContext frost;
};

} // namespace Leafrin
