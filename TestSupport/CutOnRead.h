#pragma once

// Cuts a file short at the first read anyone makes of it: the reader has the
// file open and may have taken its length, but has not read a byte of it,
// when another program (an editor saving in place) cuts it. The kernel holds
// that read (a fanotify permission event) until the file is cut, so the race
// is lost every time. Needs the power to watch files (CAP_SYS_ADMIN);
// without it nothing is cut, and why.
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

class CutOnRead {
public:
    // At the first read of the file at `path`, it is cut to `length` bytes.
    CutOnRead(const QString& path, qint64 length)
    {
        m_watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
        if (m_watch < 0) {
            m_why = "fanotify is not open to this test (no CAP_SYS_ADMIN)";
            return;
        }
        const QByteArray name = QFile::encodeName(path);
        if (::fanotify_mark(m_watch, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, name.constData()) != 0) {
            m_why = "the file system takes no fanotify permission marks";
            return;
        }
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        m_thread = std::thread([this, name, length] {
            alignas(fanotify_event_metadata) char buffer[4096];
            pollfd waits[2] = {{m_watch, POLLIN, 0}, {m_stop, POLLIN, 0}};
            while (::poll(waits, 2, -1) >= 0 && !(waits[1].revents & POLLIN)) {
                const ssize_t got = ::read(m_watch, buffer, sizeof buffer);
                auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
                for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                    if (!m_cut.exchange(true))
                        m_cutDone = ::truncate(name.constData(), length) == 0;
                    const fanotify_response allow{event->fd, FAN_ALLOW};
                    [[maybe_unused]] const ssize_t answered = ::write(m_watch, &allow, sizeof allow);
                    if (event->fd >= 0)
                        ::close(event->fd);
                }
            }
        });
        m_ready = true;
    }

    ~CutOnRead()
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

    CutOnRead(const CutOnRead&) = delete;
    CutOnRead& operator=(const CutOnRead&) = delete;

    bool ready() const { return m_ready; }
    const char* why() const { return m_why; }
    // Whether the file was read, and so cut.
    bool cut() const { return m_cut && m_cutDone; }

private:
    int m_watch = -1;
    int m_stop = -1;
    bool m_ready = false;
    const char* m_why = "";
    std::atomic<bool> m_cut = false;
    std::atomic<bool> m_cutDone = false;
    std::thread m_thread;
};

} // namespace TestSupport
