#include "Platform/Files/InotifyEvents.h"

#include <QElapsedTimer>

#include <cerrno>
#include <unistd.h>

namespace Platform {

bool InotifyEvents::readFor(int descriptor, qint64 nanoseconds, const std::function<void(const inotify_event&)>& each)
{
    QElapsedTimer reading;
    reading.start();
    alignas(inotify_event) char buffer[4 * 1024];
    for (;;) {
        if (reading.nsecsElapsed() > nanoseconds)
            return true;
        const ssize_t length = ::read(descriptor, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return false;
        for (const char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            each(*event);
        }
    }
}

} // namespace Platform
