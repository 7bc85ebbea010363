// Runs under Xvfb: a grabbed shortcut is delivered on press and release, and
// a combination another client holds is refused.
#include "Platform/X11/X11HotKeyBackend.h"
#include "XTestPointer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <xcb/xcb_keysyms.h>

#include <cstdlib>

using Platform::X11::X11HotKeyBackend;

namespace {

constexpr quint32 kControlOptionCommand = 6400;

xcb_keycode_t keycodeOf(xcb_connection_t* connection, quint32 keysym)
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    return code;
}

bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

} // namespace

TEST(X11HotKeysLive, GrabbedShortcutIsDeliveredOnPressAndRelease)
{
    X11HotKeyBackend backend;
    ASSERT_TRUE(backend.unavailableReason().isEmpty());
    QList<std::pair<quint32, bool>> seen;
    backend.delivered = [&](quint32 id, bool pressed) { seen.append({id, pressed}); };
    ASSERT_TRUE(backend.grab(7, 34, kControlOptionCommand));

    XTestPointer input;
    const xcb_keycode_t control = keycodeOf(input.connection(), 0xffe3);  // Control_L
    const xcb_keycode_t alt = keycodeOf(input.connection(), 0xffe9);      // Alt_L
    const xcb_keycode_t super = keycodeOf(input.connection(), 0xffeb);    // Super_L
    const xcb_keycode_t i = keycodeOf(input.connection(), 'i');
    for (const xcb_keycode_t key : {control, alt, super, i})
        input.key(key, true);
    for (const xcb_keycode_t key : {i, super, alt, control})
        input.key(key, false);
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen.at(0), std::make_pair(7u, true));
    EXPECT_EQ(seen.at(1), std::make_pair(7u, false));
    backend.ungrab(7);
}

TEST(X11HotKeysLive, CombinationHeldByAnotherClientIsRefused)
{
    XTestPointer other;
    const xcb_keycode_t e = keycodeOf(other.connection(), 'e');
    const quint16 mods = X11HotKeyBackend::xModifiersFor(kControlOptionCommand);
    xcb_grab_key(other.connection(), 1, other.root(), mods, e, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // A round trip, so the grab is in place before ours is tried.
    free(xcb_get_input_focus_reply(other.connection(), xcb_get_input_focus(other.connection()), nullptr));

    X11HotKeyBackend backend;
    EXPECT_FALSE(backend.grab(1, 14, kControlOptionCommand));
    EXPECT_TRUE(backend.grab(2, 14, kControlOptionCommand | 512));
}
