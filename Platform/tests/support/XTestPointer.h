#pragma once

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QPoint>

// Moves the pointer and presses its buttons through XTEST, as a person would.
// (Warping the pointer makes no raw motion events, so drags would go unseen.)
class XTestPointer {
public:
    XTestPointer()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~XTestPointer() { xcb_disconnect(m_connection); }

    void moveTo(QPoint point)
    {
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, static_cast<int16_t>(point.x()),
                            static_cast<int16_t>(point.y()), 0);
        xcb_flush(m_connection);
    }
    void press() { button(XCB_BUTTON_PRESS); }
    void release() { button(XCB_BUTTON_RELEASE); }

    // Presses or releases one key by its X keycode.
    void key(xcb_keycode_t keycode, bool down)
    {
        xcb_test_fake_input(m_connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME,
                            XCB_WINDOW_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }
    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

private:
    void button(uint8_t type)
    {
        xcb_test_fake_input(m_connection, type, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
};
