#pragma once

// Moves the pointer, presses its buttons and types keys through XTEST, as a
// person would. (Warping the pointer makes no raw motion events, so drags
// would go unseen.) Each object has a connection of its own, so a thread may
// move a hand of its own while the test's thread runs a drag's event loop;
// a test keeps one for its whole run rather than one per gesture.
//
// Every call returns once the X server has handled what it sent (a round
// trip): the pointer is where it was sent, and the events it caused are on
// their way to the programs. What a gesture's next step needs beyond that is
// waited for as a state (EventWait.h), never as a pause.
#include <xcb/xcb.h>

#include <QList>
#include <QPoint>

#include <functional>

namespace TestSupport {

class XTestInput {
public:
    XTestInput();
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    // Moves the pointer; with laterMs, the X server makes the move that many
    // milliseconds after the request before it (XTEST's own delay), so a
    // flick's moves come exactly that far apart.
    void moveTo(QPoint point, int laterMs = 0);
    // The left button by default; 3 is the right one.
    void press(uint8_t button = 1);
    void release(uint8_t button = 1);
    // Moves from one point to another in even steps, as a hand would; after
    // each step, waits until settled() holds: by default until this program
    // has handled the events the step caused (waitForXEvents()). A drag
    // another program makes passes its own (OtherProgram::waitUntilAnswered),
    // so each step's XdndPosition is answered before the next move. Call on
    // the main thread. False (and no further steps) when a step never
    // settled: assert it, naming the state.
    bool glide(QPoint from, QPoint to, int steps, const std::function<bool()>& settled = {});

    // Presses or releases one key by its X keycode.
    void key(xcb_keycode_t keycode, bool down);
    // The keycode that types the key symbol; 0 when no key does.
    xcb_keycode_t keycode(xcb_keysym_t symbol) const;
    // Presses the keys together, then lets them go in the reverse order,
    // and returns once the server has read them; false (and nothing
    // pressed) when a symbol has no key.
    [[nodiscard]] bool pressKeys(const QList<xcb_keysym_t>& symbols);
    // Returns once the server has handled every request sent so far (its
    // answer to one question comes after them).
    void roundTrip();
    // Where the X server has the pointer.
    QPoint pointer() const;
    // Returns once no program holds the pointer grabbed, as a window manager
    // does while it moves or resizes a window: a press sent before it lets
    // go would go to its grab, not to what is under the pointer. False when
    // it was still held after ms.
    [[nodiscard]] bool waitUntilPointerFree(int ms = 30000);

    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

private:
    void sendButton(uint8_t type, uint8_t button);

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
};

} // namespace TestSupport
