#pragma once

#include <QMargins>

#include <optional>

namespace Platform::X11 {

// The frame the window manager puts round an ordinary window (its title bar
// and borders), asked of it before any window of ours is mapped, so that a
// window can be placed by its frame the first time it shows.
struct FrameExtents {
    // The frame's left, top, right and bottom widths in the X server's
    // pixels, as the window manager estimates them for a plain top-level
    // window (_NET_REQUEST_FRAME_EXTENTS). None when this is no X11 display,
    // no window manager runs that answers the question, or its answer has
    // not come within 100 ms. Asked once, the first time, and kept for the
    // session: every window after that is framed alike.
    static std::optional<QMargins> ofNewWindow();
};

} // namespace Platform::X11
