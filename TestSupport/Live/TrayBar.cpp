#include "TrayBar.h"

#include <cstdlib>
#include <cstring>

namespace TestSupport {
namespace {

// The tray protocol's request to dock, and XEMBED's word that the icon is in.
constexpr uint32_t requestDock = 0;
constexpr uint32_t embeddedNotify = 0;

void sendMessage(xcb_connection_t* connection, xcb_window_t to, xcb_atom_t type, std::initializer_list<uint32_t> words)
{
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = to;
    message.type = type;
    int at = 0;
    for (const uint32_t word : words)
        message.data.data32[at++] = word;
    xcb_send_event(connection, false, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
}

} // namespace

TrayBar::TrayBar()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;
    m_screen = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    m_bar = xcb_generate_id(m_connection);
    const uint32_t values[] = {0x00D8DCE0};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_bar, m_root, 0, 0, uint16_t(m_screen.width()), thickness, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_bar, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &dock);
    const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S0");
    xcb_set_selection_owner(m_connection, m_bar, selection, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
    m_owns = owner && owner->owner == m_bar;
    std::free(owner);
    // No MANAGER announcement: a program looks the tray up when it makes an
    // icon, and one told of a new tray makes its icon again. Make the bar first.
    place(true, true);
    xcb_map_window(m_connection, m_bar);
    xcb_flush(m_connection);
}

TrayBar::~TrayBar()
{
    // The icons go back to the root window instead of going with the bar.
    for (const xcb_window_t icon : m_icons)
        xcb_reparent_window(m_connection, icon, m_root, 0, 0);
    if (m_bar != XCB_WINDOW_NONE)
        xcb_destroy_window(m_connection, m_bar);
    xcb_disconnect(m_connection);
}

xcb_atom_t TrayBar::atom(const char* name) const
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

void TrayBar::place(bool top, bool right)
{
    m_right = right;
    m_strip = QRect(0, top ? 0 : m_screen.height() - thickness, m_screen.width(), thickness);
    // Where the program puts it, and how big: WM_NORMAL_HINTS with the
    // user-given position and size.
    uint32_t hints[18] = {};
    hints[0] = 1 | 2 | 4 | 8;
    hints[1] = uint32_t(m_strip.x());
    hints[2] = uint32_t(m_strip.y());
    hints[3] = uint32_t(m_strip.width());
    hints[4] = uint32_t(m_strip.height());
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_bar, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        18, hints);
    const uint32_t place[] = {uint32_t(m_strip.x()), uint32_t(m_strip.y()), uint32_t(m_strip.width()),
                              uint32_t(m_strip.height())};
    xcb_configure_window(m_connection, m_bar,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         place);
    // Left, right, top, bottom, then where along each edge the strut runs.
    const uint32_t width = uint32_t(m_screen.width());
    const uint32_t partial[12] = {0, 0, top ? uint32_t(thickness) : 0, top ? 0 : uint32_t(thickness),
                                  0, 0, 0, 0, 0, top ? width - 1 : 0, 0, top ? 0 : width - 1};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_bar, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                        12, partial);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_bar, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4,
                        partial);
    putIcons();
    xcb_flush(m_connection);
}

void TrayBar::putIcons()
{
    for (int i = 0; i < m_icons.size(); ++i) {
        const int x = m_right ? m_strip.width() - inset - (i + 1) * iconSide : inset + i * iconSide;
        const uint32_t at[] = {uint32_t(x), uint32_t((thickness - iconSide) / 2)};
        xcb_configure_window(m_connection, m_icons.at(i), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
    }
}

int TrayBar::takeIcons()
{
    const xcb_atom_t opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
    const xcb_atom_t xembed = atom("_XEMBED");
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            const xcb_window_t icon = message->data.data32[2];
            if (message->type == opcode && message->data.data32[1] == requestDock && !m_icons.contains(icon)) {
                // Kept when the bar goes, as a tray keeps its icons.
                xcb_change_save_set(m_connection, XCB_SET_MODE_INSERT, icon);
                xcb_reparent_window(m_connection, icon, m_bar, 0, 0);
                m_icons.append(icon);
                putIcons();
                sendMessage(m_connection, icon, xembed, {XCB_CURRENT_TIME, embeddedNotify, 0, m_bar, 0});
                xcb_map_window(m_connection, icon);
            }
        }
        std::free(event);
    }
    xcb_flush(m_connection);
    return int(m_icons.size());
}

} // namespace TestSupport
