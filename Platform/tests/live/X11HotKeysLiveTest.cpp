// Runs under Xvfb: a grabbed shortcut is delivered on press and release, and
// a combination another client holds is refused.
#include "Platform/X11/X11HotKeyBackend.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/XTestInput.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>

using Platform::X11::X11HotKeyBackend;
using TestSupport::waitFor;
using TestSupport::XTestInput;

namespace {

constexpr quint32 kControlOptionCommand = 6400;

} // namespace

TEST(X11HotKeysLive, GrabbedShortcutIsDeliveredOnPressAndRelease)
{
    X11HotKeyBackend backend;
    ASSERT_TRUE(backend.unavailableReason().isEmpty());
    QList<std::pair<quint32, bool>> seen;
    backend.delivered = [&](quint32 id, bool pressed) { seen.append({id, pressed}); };
    ASSERT_TRUE(backend.grab(7, 34, kControlOptionCommand));

    XTestInput input;
    ASSERT_TRUE(input.pressKeys({XK_Control_L, XK_Alt_L, XK_Super_L, XK_i}));
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen.at(0), std::make_pair(7u, true));
    EXPECT_EQ(seen.at(1), std::make_pair(7u, false));
    backend.ungrab(7);
}

TEST(X11HotKeysLive, CombinationHeldByAnotherClientIsRefused)
{
    XTestInput other;
    const xcb_keycode_t e = other.keycode(XK_e);
    const quint16 mods = X11HotKeyBackend::xModifiersFor(kControlOptionCommand);
    xcb_grab_key(other.connection(), 1, other.root(), mods, e, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // A round trip, so the grab is in place before ours is tried.
    free(xcb_get_input_focus_reply(other.connection(), xcb_get_input_focus(other.connection()), nullptr));

    X11HotKeyBackend backend;
    EXPECT_FALSE(backend.grab(1, 14, kControlOptionCommand));
    EXPECT_TRUE(backend.grab(2, 14, kControlOptionCommand | 512));
}

// Keys sent by a hand that closes its connection at once all arrive: the X
// server drops what it has not read from a connection that goes.
TEST(X11HotKeysLive, KeysFromAHandThatLeavesAtOnceAllArrive)
{
    X11HotKeyBackend backend;
    ASSERT_TRUE(backend.unavailableReason().isEmpty());
    int presses = 0;
    int releases = 0;
    backend.delivered = [&](quint32, bool pressed) { ++(pressed ? presses : releases); };
    ASSERT_TRUE(backend.grab(3, 31, kControlOptionCommand));
    const QList<xcb_keysym_t> shortcut{XK_Control_L, XK_Alt_L, XK_Super_L, XK_o};  // 31: the O key
    constexpr int hands = 100;
    for (int i = 0; i < hands; ++i) {
        XTestInput hand;
        QList<xcb_keycode_t> codes;
        for (const xcb_keysym_t symbol : shortcut)
            codes << hand.keycode(symbol);
        ASSERT_FALSE(codes.contains(0));
        for (const xcb_keycode_t code : codes)
            hand.key(code, true);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            hand.key(*code, false);
    }
    EXPECT_TRUE(waitFor([&] { return presses == hands && releases == hands; }, 30000))
        << presses << " presses and " << releases << " releases of " << hands;
    backend.ungrab(3);
}
