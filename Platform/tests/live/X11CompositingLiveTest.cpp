// Runs under an X server of its own: whether a compositing manager draws is
// asked of the server once and then followed by the news of its selection's
// owner, so asking again never waits for the server, even while another
// program holds it grabbed.
#include "Platform/X11/Compositing.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/Live/Desktop.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/ServerGrab.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>

using Platform::X11::Compositing;

namespace {

// Another program that claims to be the compositing manager: it owns the
// screen's "_NET_WM_CM_S0" selection until it leaves.
class StandInCompositor {
public:
    StandInCompositor()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t selection = Platform::X11::internAtom(m_connection, QByteArrayLiteral("_NET_WM_CM_S0"));
        xcb_set_selection_owner(m_connection, m_window, selection, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
        m_owns = owner && owner->owner == m_window;
        std::free(owner);
    }
    ~StandInCompositor() { leave(); }
    StandInCompositor(const StandInCompositor&) = delete;
    StandInCompositor& operator=(const StandInCompositor&) = delete;

    bool owns() const { return m_owns; }
    void leave()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    bool m_owns = false;
};

} // namespace

TEST(X11CompositingLive, TheAnswerFollowsTheCompositorAndNeverWaitsForTheServer)
{
    TestSupport::Desktop desktop;
    ASSERT_TRUE(desktop.isUsable()) << "needs an X11 display";
    EXPECT_FALSE(Compositing::active()) << "no compositing manager runs here yet";

    StandInCompositor compositor;
    ASSERT_TRUE(compositor.owns()) << "the stand-in could not claim the compositor's selection";
    ASSERT_TRUE(TestSupport::waitFor([] { return Compositing::active(); })) << "the compositor's arrival was missed";

    // Asked while another program holds the server grabbed: the answer
    // comes from what is kept, at once, long before the grab would end.
    constexpr auto longest = std::chrono::seconds(30);
    TestSupport::ServerGrab grab(longest);
    ASSERT_TRUE(grab.grab());
    QElapsedTimer asking;
    asking.start();
    const bool during = Compositing::active();
    const qint64 took = asking.elapsed();
    grab.release();
    EXPECT_TRUE(during);
    EXPECT_LT(took, 10'000) << "the ask waited for the server while it was grabbed";

    compositor.leave();
    EXPECT_TRUE(TestSupport::waitFor([] { return !Compositing::active(); })) << "the compositor's leaving was missed";
}
