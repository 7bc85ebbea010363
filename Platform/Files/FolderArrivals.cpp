#include "Platform/Files/FolderArrivals.h"

#include "Platform/Files/OpenFolder.h"

#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {

FolderArrivals::FolderArrivals(const QString& folder, Told told) : m_folder(folder), m_told(std::move(told))
{
    m_descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_descriptor < 0)
        return;
    constexpr uint32_t events = IN_CREATE | IN_OPEN | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE |
                                IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;
    if (::inotify_add_watch(m_descriptor, QFile::encodeName(folder).constData(), events) < 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
        return;
    }
    m_opened = OpenFolder::path(QFile::encodeName(folder));
    m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
}

FolderArrivals::~FolderArrivals()
{
    m_notifier.reset();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool FolderArrivals::isOpen(const QString& name) const
{
    const auto file = m_files.constFind(name);
    return file != m_files.cend() && file->opens > 0;
}

bool FolderArrivals::isWriting() const
{
    return std::any_of(m_files.cbegin(), m_files.cend(),
                       [](const File& file) { return file.opens > 0 && !file.whole; });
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
            // More happened than the kernel's queue holds: what it dropped is
            // read from the folder itself.
            if (event->mask & IN_Q_OVERFLOW) {
                readAgain();
                const bool grew = anyGrew();
                if (m_told.changed)
                    m_told.changed();
                if (grew && m_told.grew)
                    m_told.grew();
                continue;
            }
            const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
            if (name.isEmpty())
                continue;
            handle(event->mask, event->cookie, name);
            // Whoever only opens or reads a file changes nothing in the folder.
            const bool read = (event->mask & ~(IN_OPEN | IN_CLOSE_NOWRITE | IN_ISDIR)) == 0;
            if (m_told.changed && !read)
                m_told.changed();
            // A write, a cut, or a time set alone: only more bytes, or more
            // room taken, show that somebody wrote. A file made here starts
            // empty; what one moved in holds was not written here.
            if (event->mask & (IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) {
                m_sizes.remove(name);
                if (event->mask & IN_MOVED_TO)
                    grewSinceSeen(name);
            }
            if ((event->mask & IN_MODIFY) && !(event->mask & IN_ISDIR) && grewSinceSeen(name) && m_told.grew)
                m_told.grew();
        }
    }
}

void FolderArrivals::appear(const QString& name)
{
    if (!m_appearedSet.contains(name)) {
        m_appearedSet.insert(name);
        m_appeared.append(name);
    }
}

void FolderArrivals::handle(uint32_t mask, uint32_t cookie, const QString& name)
{
    if (mask & (IN_CREATE | IN_MOVED_TO))
        appear(name);
    // A folder inside is never a written file.
    if (mask & IN_ISDIR)
        return;
    if (mask & IN_CREATE)
        m_files.insert(name, File{});
    if (mask & IN_OPEN)
        ++m_files[name].opens;
    // Written to through an open file: the bytes there now may be only some
    // of them. With nothing open (its modification time set alone, as 7-Zip
    // does once it has closed what it extracted, or its size cut by its
    // path), the bytes there are all there will be until it is opened again.
    if (mask & IN_MODIFY) {
        File& file = m_files[name];
        if (file.opens > 0)
            file.whole = false;
    }
    if (mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
        File& file = m_files[name];
        file.opens = std::max(0, file.opens - 1);
        if (mask & IN_CLOSE_WRITE)
            file.whole = true;
    }
    // A name moved away (a temporary file renamed to the real one) or removed
    // is no file of ours any more; one moved to another name here keeps what
    // is known of it (still open, not written whole). One never seen before
    // came in complete.
    if (mask & IN_MOVED_FROM)
        m_moving.insert(cookie, m_files.contains(name) ? m_files.take(name) : File{0, true});
    if (mask & IN_MOVED_TO)
        m_files.insert(name, m_moving.contains(cookie) ? m_moving.take(cookie) : File{0, true});
    if (mask & IN_DELETE)
        m_files.remove(name);
    place(name);
}

void FolderArrivals::place(const QString& name)
{
    const auto file = m_files.constFind(name);
    const bool whole = file != m_files.cend() && file->whole;
    if (whole == m_writtenSet.contains(name))
        return;
    if (whole) {
        m_writtenSet.insert(name);
        m_written.append(name);
    } else {
        m_writtenSet.remove(name);
        m_written.removeOne(name);
    }
}

bool FolderArrivals::grewSinceSeen(const QString& name)
{
    struct stat st {};
    if (!m_opened.isOpen() ||
        ::fstatat(m_opened.fd(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
        return false;
    Size& seen = m_sizes[name];
    const bool grew = qint64(st.st_size) > seen.bytes || qint64(st.st_blocks) > seen.blocks;
    seen.bytes = std::max(seen.bytes, qint64(st.st_size));
    seen.blocks = std::max(seen.blocks, qint64(st.st_blocks));
    return grew;
}

bool FolderArrivals::anyGrew()
{
    std::vector<QByteArray> names;
    if (!m_opened.isOpen() || m_opened.names(names) != 0)
        return false;
    // Names no longer there are forgotten.
    QHash<QString, Size> seen;
    for (const QByteArray& encoded : names) {
        const QString name = QFile::decodeName(encoded);
        if (m_sizes.contains(name))
            seen.insert(name, m_sizes.value(name));
    }
    m_sizes = seen;
    bool grew = false;
    for (const QByteArray& encoded : names)
        grew = grewSinceSeen(QFile::decodeName(encoded)) || grew;
    return grew;
}

void FolderArrivals::readAgain()
{
    m_overflowed = true;
    m_moving.clear();
    const OpenFolder folder = OpenFolder::path(QFile::encodeName(m_folder));
    // What the folder holds now is all there is to know: each file there
    // counts as written whole and not open (what became of it on the way was
    // lost), and a name no longer there is no file of ours. A folder that
    // cannot be read vouches for none.
    std::vector<QByteArray> names;
    if (folder.names(names) != 0)
        names.clear();
    QHash<QString, File> files;
    for (const QByteArray& encoded : names) {
        struct stat st {};
        if (::fstatat(folder.fd(), encoded.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString name = QFile::decodeName(encoded);
        appear(name);
        if (S_ISREG(st.st_mode))
            files.insert(name, File{0, true});
    }
    const QStringList known = m_files.keys() + m_written;
    m_files = files;
    for (const QString& name : known)
        place(name);
    for (const QByteArray& encoded : names)
        place(QFile::decodeName(encoded));
}

} // namespace Platform
