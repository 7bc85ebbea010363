#pragma once

namespace Platform::X11 {

// Whether a compositing manager draws the desktop. Without one the X server
// shows a translucent window's clear pixels as black, so whatever should be
// see-through must be cut out of the window's shape instead.
struct Compositing {
    // True unless this is an X11 display that no compositing manager claims
    // (the "_NET_WM_CM_S<screen>" selection has no owner). Asked of the X
    // server once, the first time; after that the answer is kept by the news
    // of the selection's owner changing, so asking never waits for the
    // server (another program may hold it grabbed). For the main thread.
    static bool active();
};

} // namespace Platform::X11
