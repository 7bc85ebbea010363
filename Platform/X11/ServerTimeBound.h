#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace Platform {
class Clock;
}

namespace Platform::X11 {

// A time the X server's clock has surely reached, known without asking the
// server: the latest time the server stamped on an event read here, moved on
// by what a steady clock of ours has moved since it was read. The server
// counts milliseconds on the same kind of clock and sent the event before it
// was read, so the bound stays at or behind the server's present time. Once
// moved on it gives a millisecond, for a server that reads the coarse clock
// (a tick behind), and a thousandth of what it moves on, for a server whose
// clock is another machine's and runs a little slower. Times wrap around
// after 2^32 milliseconds, as X times do.
//
// Only times the server put in an event of its own count: not an event
// another program sent (it says what it likes), nor a program's request for
// a selection (the time in it is the requestor's own).
class ServerTimeBound {
public:
    // How the connection the events are read from numbers the events of
    // extensions that carry the server's time (0: the server has none):
    // XInput's, and XFixes' news of a selection's owner.
    struct Extensions {
        uint8_t inputOpcode;
        uint8_t fixesFirstEvent;
    };

    explicit ServerTimeBound(const Clock& clock, Extensions extensions = {});

    // Takes the event's time when the server stamped it with its own.
    void read(const xcb_generic_event_t& event);
    // Whether the server's clock has surely reached `time`; false while no
    // event has told.
    bool reached(xcb_timestamp_t time) const;
    // The bound now; none while no event has told.
    std::optional<xcb_timestamp_t> now() const;

private:
    const Clock& m_clock;
    Extensions m_extensions;
    std::optional<xcb_timestamp_t> m_stamp;
    double m_readAt = 0;  // the steady clock's seconds when the stamp was read
};

} // namespace Platform::X11
