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
    // or no window manager runs that says it answers the question. One that
    // says so is waited for as long as a busy desktop takes to answer: it
    // maps the window about to show too, so that show waits for it as long
    // anyway; only one that never answers is given up, after a few seconds.
    // Asked once, the first time, and kept for the session: every window
    // after that is framed alike.
    static std::optional<QMargins> ofNewWindow();
};

} // namespace Platform::X11
