#pragma once

// Another program's grab of the X server (XGrabServer), from a connection of
// its own on a thread of its own: while it is held the server does nothing
// any other program asks of it. Held until release(), or until `longest` has
// passed, so a program under test that never comes back from a wait for the
// server (and so never lets the test release it) is let go in the end, and
// the test can tell how long it was held.
#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace TestSupport {

class ServerGrab {
public:
    explicit ServerGrab(std::chrono::milliseconds longest)
        : m_longest(longest)
    {
    }
    ~ServerGrab()
    {
        release();
        if (m_thread.joinable())
            m_thread.join();
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

    // Grabs the server; returns once the server holds the grab, or false
    // when it could not be reached.
    [[nodiscard]] bool grab()
    {
        m_thread = std::thread([this] { hold(); });
        std::unique_lock<std::mutex> locked(m_lock);
        m_changed.wait(locked, [this] { return m_state != State::starting; });
        return m_state == State::held;
    }
    // Whether the grab is held still: not let go, by release() or at `longest`.
    bool held()
    {
        const std::lock_guard<std::mutex> locked(m_lock);
        return m_state == State::held;
    }
    // Lets the grab go, and returns once the server has been told.
    void release()
    {
        std::unique_lock<std::mutex> locked(m_lock);
        m_released = true;
        m_changed.notify_all();
        m_changed.wait(locked, [this] { return m_state != State::held; });
    }

private:
    enum class State { starting, held, over };

    void hold()
    {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const bool reached = !xcb_connection_has_error(connection);
        if (reached) {
            xcb_grab_server(connection);
            // A reply behind the grab: the server holds it by now.
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        }
        std::unique_lock<std::mutex> locked(m_lock);
        m_state = reached ? State::held : State::over;
        m_changed.notify_all();
        if (reached) {
            m_changed.wait_for(locked, m_longest, [this] { return m_released; });
            xcb_ungrab_server(connection);
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            m_state = State::over;
            m_changed.notify_all();
        }
        locked.unlock();
        xcb_disconnect(connection);
    }

    const std::chrono::milliseconds m_longest;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_changed;
    State m_state = State::starting;
    bool m_released = false;
};

} // namespace TestSupport
