#pragma once

// Puts another file under a path at the moment the path's file is first
// opened, so a reader that opens the name again afterwards meets the other
// file: the race a check by name followed by a second open loses, made
// certain. The kernel holds that first open (a fanotify permission event)
// until the other file is in place. Needs the power to watch files
// (CAP_SYS_ADMIN); without it there is no swap, and why.
#include <QFile>
#include <QString>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

namespace TestSupport {

class SwapOnOpen {
public:
    // At the first open of the file at `path`, `replacement` is renamed over it.
    SwapOnOpen(const QString& path, const QString& replacement)
    {
        m_watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
        if (m_watch < 0) {
            m_why = "fanotify is not open to this test (no CAP_SYS_ADMIN)";
            return;
        }
        if (::fanotify_mark(m_watch, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, QFile::encodeName(path).constData()) != 0) {
            m_why = "the file system takes no fanotify permission marks";
            return;
        }
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        m_thread = std::thread([this, from = QFile::encodeName(replacement), to = QFile::encodeName(path)] {
            alignas(fanotify_event_metadata) char buffer[4096];
            pollfd waits[2] = {{m_watch, POLLIN, 0}, {m_stop, POLLIN, 0}};
            while (::poll(waits, 2, -1) >= 0 && !(waits[1].revents & POLLIN)) {
                const ssize_t got = ::read(m_watch, buffer, sizeof buffer);
                auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
                for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                    if (!m_swapped.exchange(true))
                        ::rename(from.constData(), to.constData());
                    const fanotify_response allow{event->fd, FAN_ALLOW};
                    [[maybe_unused]] const ssize_t answered = ::write(m_watch, &allow, sizeof allow);
                    if (event->fd >= 0)
                        ::close(event->fd);
                }
            }
        });
        m_ready = true;
    }

    ~SwapOnOpen()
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

    SwapOnOpen(const SwapOnOpen&) = delete;
    SwapOnOpen& operator=(const SwapOnOpen&) = delete;

    bool ready() const { return m_ready; }
    const char* why() const { return m_why; }
    // Whether the file was opened, and so swapped.
    bool swapped() const { return m_swapped; }

private:
    int m_watch = -1;
    int m_stop = -1;
    bool m_ready = false;
    const char* m_why = "";
    std::atomic<bool> m_swapped = false;
    std::thread m_thread;
};

} // namespace TestSupport
