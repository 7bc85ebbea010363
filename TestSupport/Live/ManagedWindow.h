#pragma once

// The windows the window manager lists (_NET_CLIENT_LIST), as the test's
// programs find another program's window.
#include <QByteArray>
#include <QRect>

#include <xcb/xcb.h>

namespace TestSupport {

// The managed window whose title contains the part; none when there is none.
xcb_window_t managedWindowNamed(const QByteArray& part);

// Whether the screen shows dark ink (text) on a light ground in the area: a
// window not drawn yet is dark all over, and shows no ink.
bool showsInk(const QRect& area);

} // namespace TestSupport
