#include "Platform/Files/FolderArrivals.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace Platform {

FolderArrivals::FolderArrivals(const QString& folder, Told told) : m_told(std::move(told))
{
    m_descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_descriptor < 0)
        return;
    constexpr uint32_t events = IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM |
                                IN_DELETE | IN_ONLYDIR;
    if (::inotify_add_watch(m_descriptor, QFile::encodeName(folder).constData(), events) < 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
}

FolderArrivals::~FolderArrivals()
{
    m_notifier.reset();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void FolderArrivals::drain()
{
    if (m_descriptor < 0)
        return;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_descriptor, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return;
        for (const char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
            if (name.isEmpty())
                continue;
            if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && !m_appeared.contains(name))
                m_appeared.append(name);
            const bool whole = (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) && !(event->mask & IN_ISDIR);
            if (whole && !m_written.contains(name))
                m_written.append(name);
            // A name moved away (a temporary file renamed to the real one) or removed is no file of ours any more.
            if (event->mask & (IN_MOVED_FROM | IN_DELETE))
                m_written.removeAll(name);
            if (m_told.changed)
                m_told.changed();
        }
    }
}

} // namespace Platform
