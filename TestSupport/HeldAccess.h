#pragma once

// Holds the first access of one kind to a file (its open, or its first read)
// until something has been done to the file, then lets it go on: the race
// another program wins against the reader, made certain. The kernel holds
// that access (a fanotify permission event) until `act` has run. Needs the
// power to watch files (CAP_SYS_ADMIN); without it nothing is held, and why.
#include <QFile>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

namespace TestSupport {

class HeldAccess {
public:
    // `access` is FAN_OPEN_PERM or FAN_ACCESS_PERM; `act` runs once, on the
    // watching thread, at the first such access to the file at `path`.
    HeldAccess(const QString& path, uint64_t access, std::function<void()> act)
    {
        m_watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
        if (m_watch < 0) {
            m_why = "fanotify is not open to this test (no CAP_SYS_ADMIN)";
            return;
        }
        if (::fanotify_mark(m_watch, FAN_MARK_ADD, access, AT_FDCWD, QFile::encodeName(path).constData()) != 0) {
            m_why = "the file system takes no fanotify permission marks";
            return;
        }
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        m_thread = std::thread([this, act = std::move(act)] {
            alignas(fanotify_event_metadata) char buffer[4096];
            pollfd waits[2] = {{m_watch, POLLIN, 0}, {m_stop, POLLIN, 0}};
            while (::poll(waits, 2, -1) >= 0 && !(waits[1].revents & POLLIN)) {
                const ssize_t got = ::read(m_watch, buffer, sizeof buffer);
                auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
                for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                    if (!m_happened.exchange(true))
                        act();
                    const fanotify_response allow{event->fd, FAN_ALLOW};
                    [[maybe_unused]] const ssize_t answered = ::write(m_watch, &allow, sizeof allow);
                    if (event->fd >= 0)
                        ::close(event->fd);
                }
            }
        });
        m_ready = true;
    }

    ~HeldAccess()
    {
        if (m_thread.joinable()) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t told = ::write(m_stop, &one, sizeof one);
            m_thread.join();
        }
        if (m_stop >= 0)
            ::close(m_stop);
        if (m_watch >= 0)
            ::close(m_watch);
    }

    HeldAccess(const HeldAccess&) = delete;
    HeldAccess& operator=(const HeldAccess&) = delete;

    bool ready() const { return m_ready; }
    const char* why() const { return m_why; }
    // Whether the file was accessed, and `act` run.
    bool happened() const { return m_happened; }

private:
    int m_watch = -1;
    int m_stop = -1;
    bool m_ready = false;
    const char* m_why = "";
    std::atomic<bool> m_happened = false;
    std::thread m_thread;
};

} // namespace TestSupport
