#include "Platform/X11/Compositing.h"

#include "Platform/X11/XcbAtoms.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include <xcb/xfixes.h>

#include <cstdlib>

namespace Platform::X11 {

namespace {

// The compositing manager's selection on Qt's connection: its owner asked
// once, then followed through XFixes' news of it (Qt's own connection has
// XFixes set up), seen as Qt's events go by on the main thread.
class CompositorWatch final : public QAbstractNativeEventFilter {
public:
    explicit CompositorWatch(xcb_connection_t* connection)
    {
        // Qt draws on the first screen of its connection.
        m_selection = internAtom(connection, QByteArrayLiteral("_NET_WM_CM_S0"));
        if (m_selection == XCB_ATOM_NONE)
            return;
        const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (xfixes && xfixes->present) {
            m_news = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
            // The same events Qt asks for on the root, so that its own
            // following of this selection goes on as before.
            xcb_xfixes_select_selection_input(connection, root, m_selection,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
        // Asked after the news is asked for, so no change falls between.
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, m_selection), nullptr);
        m_active = reply && reply->owner != XCB_WINDOW_NONE;
        std::free(reply);
    }

    bool active() const { return m_active; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || m_news == 0)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != m_news)
            return false;
        const auto* news = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (news->selection == m_selection)
            m_active = news->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && news->owner != XCB_WINDOW_NONE;
        return false;  // Qt follows it too
    }

private:
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    uint8_t m_news = 0;
    bool m_active = false;
};

} // namespace

bool Compositing::active()
{
    xcb_connection_t* connection = qtConnection();
    if (!connection || !QCoreApplication::instance())
        return true;
    // Made on the first ask and kept while the program runs: the one
    // connection it follows is the application's, which lives as long.
    static CompositorWatch* const watch = new CompositorWatch(connection);
    return watch->active();
}

} // namespace Platform::X11
