#include "XTestInput.h"

#include "EventWait.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>

namespace TestSupport {

XTestInput::XTestInput()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XTestInput::~XTestInput()
{
    // The server drops what it has not read from a connection that closes:
    // without this, presses sent just before the end were lost.
    roundTrip();
    xcb_disconnect(m_connection);
}

void XTestInput::roundTrip()
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void XTestInput::moveTo(QPoint point, int laterMs)
{
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, uint32_t(std::max(0, laterMs)), m_root, static_cast<int16_t>(point.x()),
                        static_cast<int16_t>(point.y()), 0);
    roundTrip();
}

bool XTestInput::waitUntilPointerFree(int ms)
{
    // A grab of our own succeeds only while nobody else holds one; it is let go at once.
    return waitFor([&] {
        xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
            m_connection,
            xcb_grab_pointer(m_connection, 0, m_root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE,
                             XCB_CURSOR_NONE, XCB_CURRENT_TIME),
            nullptr);
        const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (free) {
            xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
            roundTrip();
        }
        return free;
    }, ms);
}

QPoint XTestInput::pointer() const
{
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    const QPoint at = reply ? QPoint(reply->root_x, reply->root_y) : QPoint(-1, -1);
    std::free(reply);
    return at;
}

void XTestInput::press(uint8_t button)
{
    sendButton(XCB_BUTTON_PRESS, button);
}

void XTestInput::release(uint8_t button)
{
    sendButton(XCB_BUTTON_RELEASE, button);
}

bool XTestInput::glide(QPoint from, QPoint to, int steps, const std::function<bool()>& settled)
{
    for (int step = 1; step <= steps; ++step) {
        moveTo(from + (to - from) * step / steps);
        if (!(settled ? settled() : waitForXEvents()))
            return false;
    }
    return true;
}

void XTestInput::key(xcb_keycode_t keycode, bool down)
{
    xcb_test_fake_input(m_connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME,
                        XCB_WINDOW_NONE, 0, 0, 0);
    roundTrip();
}

xcb_keycode_t XTestInput::keycode(xcb_keysym_t symbol) const
{
    xcb_key_symbols_t* table = xcb_key_symbols_alloc(m_connection);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(table, symbol);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(table);
    return code;
}

bool XTestInput::pressKeys(const QList<xcb_keysym_t>& symbols)
{
    QList<xcb_keycode_t> codes;
    for (const xcb_keysym_t symbol : symbols) {
        const xcb_keycode_t code = keycode(symbol);
        if (code == 0)
            return false;
        codes.append(code);
    }
    for (const xcb_keycode_t code : codes)
        key(code, true);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        key(*it, false);
    roundTrip();
    return true;
}

void XTestInput::sendButton(uint8_t type, uint8_t button)
{
    xcb_test_fake_input(m_connection, type, button, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    roundTrip();
}

} // namespace TestSupport
