#pragma once

// Moves the pointer, presses its buttons and types keys through XTEST, as a
// person would. (Warping the pointer makes no raw motion events, so drags
// would go unseen.) Each object has a connection of its own, so a thread may
// move a hand of its own while the test's thread runs a drag's event loop;
// a test keeps one for its whole run rather than one per gesture.
#include <xcb/xcb.h>

#include <QList>
#include <QPoint>

namespace TestSupport {

class XTestInput {
public:
    XTestInput();
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    void moveTo(QPoint point);
    void press();
    void release();
    // Moves from one point to another in even steps, letting this thread's
    // event loop run between them, as a hand would.
    void glide(QPoint from, QPoint to, int steps, int msPerStep = 12);

    // Presses or releases one key by its X keycode.
    void key(xcb_keycode_t keycode, bool down);
    // The keycode that types the key symbol; 0 when no key does.
    xcb_keycode_t keycode(xcb_keysym_t symbol) const;
    // Presses the keys together, then lets them go in the reverse order,
    // and returns once the server has read them; false (and nothing
    // pressed) when a symbol has no key.
    [[nodiscard]] bool pressKeys(const QList<xcb_keysym_t>& symbols);
    // Returns once the server has read every request sent so far (its answer
    // to one question comes after them).
    void roundTrip();

    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

private:
    void button(uint8_t type);

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
};

} // namespace TestSupport
