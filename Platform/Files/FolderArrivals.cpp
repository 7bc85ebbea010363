#include "Platform/Files/FolderArrivals.h"

#include "Platform/Files/OpenFolder.h"

#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Platform {
namespace {

constexpr uint32_t kEvents = IN_CREATE | IN_OPEN | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE |
                             IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;

// The name in the watched folder that a path below it lies under.
QString topOf(const QString& path)
{
    const qsizetype slash = path.indexOf(u'/');
    return slash < 0 ? path : path.left(slash);
}

QString joined(const QString& folder, const QString& name) { return folder.isEmpty() ? name : folder + u'/' + name; }

// Watches an open folder through its descriptor, so never a link put in its place.
int addWatch(int inotify, int fd)
{
    return ::inotify_add_watch(inotify, QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), kEvents);
}

// Whether anybody has the file open to write now, where the kernel can
// tell: it grants a read lease only on a file nobody has open for writing.
// None where it cannot (a file of another owner, leases turned off, a file
// system without them).
std::optional<bool> openToWrite(int folder, const char* name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<bool> open;
    // A writer that opens it in the moment the lease is held breaks it, and
    // the kernel signals the holder: with SIGURG, which nobody heeds, never
    // SIGIO, which would end the program.
    if (::fcntl(fd, F_SETSIG, SIGURG) == 0) {
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
            open = false;
        } else if (errno == EAGAIN) {
            open = true;
        }
    }
    ::close(fd);
    return open;
}

} // namespace

FolderArrivals::FolderArrivals(const QString& folder, Told told) : m_folder(folder), m_told(std::move(told))
{
    m_descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_descriptor < 0)
        return;
    m_rootWatch = ::inotify_add_watch(m_descriptor, QFile::encodeName(folder).constData(), kEvents);
    if (m_rootWatch < 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
        return;
    }
    m_watches.insert(m_rootWatch, QString());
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
    const auto tally = m_tallies.constFind(name);
    if (tally != m_tallies.cend())
        return tally->open > 0;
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
            // A folder inside that went: its watch is gone too.
            if (event->mask & IN_IGNORED) {
                m_watches.remove(event->wd);
                continue;
            }
            const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
            if (name.isEmpty())
                continue;
            // A write, a cut, or a time set alone: only more bytes, or more
            // room taken, show that somebody wrote. A file made here starts
            // empty; what one moved in holds was not written here.
            const auto watched = m_watches.constFind(event->wd);
            const QString path = joined(watched == m_watches.cend() ? QString() : *watched, name);
            handle(event->wd, event->mask, event->cookie, name);
            if (event->mask & (IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) {
                m_sizes.remove(path);
                if (event->mask & IN_MOVED_TO)
                    grewSinceSeen(path);
            }
            if ((event->mask & IN_MODIFY) && !(event->mask & IN_ISDIR) && grewSinceSeen(path) && m_told.grew)
                m_told.grew();
            // Whoever only opens or reads a file changes nothing in the folder.
            const bool read = (event->mask & ~(IN_OPEN | IN_CLOSE_NOWRITE | IN_ISDIR)) == 0;
            if (m_told.changed && !read)
                m_told.changed();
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

void FolderArrivals::handle(int watch, uint32_t mask, uint32_t cookie, const QString& name)
{
    const auto folder = m_watches.constFind(watch);
    if (folder == m_watches.cend())
        return;
    const QString path = joined(*folder, name);
    const QString top = topOf(path);
    if (folder->isEmpty() && (mask & (IN_CREATE | IN_MOVED_TO)))
        appear(name);
    if (mask & IN_ISDIR) {
        // A folder inside is watched as it comes (moved in, it came whole);
        // one that goes takes what it held with it.
        if (mask & (IN_MOVED_FROM | IN_DELETE))
            forgetFolder(path);
        if (mask & (IN_CREATE | IN_MOVED_TO))
            watchFolder(path);
        place(top);
        return;
    }
    // A file in a folder inside counts towards that folder's tally.
    const auto tally = path != top ? m_tallies.find(top) : m_tallies.end();
    if (tally != m_tallies.end()) {
        const auto before = m_files.constFind(path);
        if (before != m_files.cend()) {
            --tally->files;
            tally->notWhole -= before->whole ? 0 : 1;
            tally->open -= before->opens > 0 ? 1 : 0;
        }
    }
    if (mask & IN_CREATE)
        m_files.insert(path, File{});
    if (mask & IN_OPEN)
        ++m_files[path].opens;
    // Written to through an open file: the bytes there now may be only some
    // of them. With nothing open (its modification time set alone, as 7-Zip
    // does once it has closed what it extracted, or its size cut by its
    // path), the bytes there are all there will be until it is opened again.
    if (mask & IN_MODIFY) {
        File& file = m_files[path];
        if (file.opens > 0)
            file.whole = false;
    }
    if (mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
        File& file = m_files[path];
        file.opens = std::max(0, file.opens - 1);
        if (mask & IN_CLOSE_WRITE)
            file.whole = true;
    }
    // A name moved away (a temporary file renamed to the real one) or removed
    // is no file of ours any more; one moved to another name here keeps what
    // is known of it (still open, not written whole). One never seen before
    // came in complete.
    if (mask & IN_MOVED_FROM)
        m_moving.insert(cookie, m_files.contains(path) ? m_files.take(path) : File{0, true});
    if (mask & IN_MOVED_TO)
        m_files.insert(path, m_moving.contains(cookie) ? m_moving.take(cookie) : File{0, true});
    if (mask & IN_DELETE)
        m_files.remove(path);
    if (tally != m_tallies.end()) {
        const auto after = m_files.constFind(path);
        if (after != m_files.cend()) {
            ++tally->files;
            tally->notWhole += after->whole ? 0 : 1;
            tally->open += after->opens > 0 ? 1 : 0;
        }
    }
    place(top);
}

void FolderArrivals::place(const QString& name)
{
    bool whole = false;
    const auto tally = m_tallies.constFind(name);
    if (tally != m_tallies.cend()) {
        // A folder with no file in it is none the source saved (yet).
        whole = tally->files > 0 && tally->notWhole == 0 && tally->unwatched == 0;
    } else {
        const auto file = m_files.constFind(name);
        whole = file != m_files.cend() && file->whole;
    }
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

void FolderArrivals::watchFolder(const QString& path)
{
    // Down from the watched folder one name at a time, never through a link.
    const QStringList names = path.split(u'/');
    OpenFolder folder = OpenFolder::path(QFile::encodeName(m_folder));
    for (const QString& name : names) {
        if (!folder.isOpen())
            break;
        folder = OpenFolder::at(folder.fd(), QFile::encodeName(name));
    }
    const QString top = names.first();
    if (!m_tallies.contains(top))
        m_tallies.insert(top, Tally{});
    if (!folder.isOpen()) {
        // Gone already (its removal is told next), or a link in its place: nothing of ours.
        if (path == top)
            m_tallies.remove(top);
        return;
    }
    QSet<QString> found;
    readFolder(path, folder.fd(), false, found);
    recount(top);
}

void FolderArrivals::readFolder(const QString& path, int fd, bool again, QSet<QString>& found)
{
    const int watch = addWatch(m_descriptor, fd);
    if (watch < 0) {
        // Changes in it would go unseen: the folder it lies in never counts as written whole.
        ++m_tallies[topOf(path)].unwatched;
        return;
    }
    m_watches.insert(watch, path);
    // Read once the watch is on, so whatever is made in it after is told.
    std::vector<QByteArray> names;
    const OpenFolder self = OpenFolder::at(fd, ".");
    if (!self.isOpen() || self.names(names) != 0)
        return;
    for (const QByteArray& encoded : names) {
        struct stat st {};
        if (::fstatat(fd, encoded.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString below = joined(path, QFile::decodeName(encoded));
        if (S_ISREG(st.st_mode)) {
            found.insert(below);
            // What became of it on the way is not known: it is there whole.
            const auto known = m_files.find(below);
            if (known == m_files.end())
                m_files.insert(below, File{0, true});
            else if (again)
                readAgain(*known, fd, encoded);
        } else if (S_ISDIR(st.st_mode)) {
            const OpenFolder inner = OpenFolder::at(fd, encoded);
            if (inner.isOpen())
                readFolder(below, inner.fd(), again, found);
        }
    }
}

void FolderArrivals::readAgain(File& file, int folder, const QByteArray& name)
{
    file.whole = true;
    if (file.opens > 0 && openToWrite(folder, name.constData()) == false)
        file.opens = 0;
}

void FolderArrivals::forgetFolder(const QString& path)
{
    const QString prefix = path + u'/';
    for (auto file = m_files.begin(); file != m_files.end();)
        file = file.key().startsWith(prefix) ? m_files.erase(file) : std::next(file);
    for (auto watch = m_watches.begin(); watch != m_watches.end();) {
        if (*watch == path || watch->startsWith(prefix)) {
            // A folder moved elsewhere is still watched by the kernel.
            ::inotify_rm_watch(m_descriptor, watch.key());
            watch = m_watches.erase(watch);
        } else {
            ++watch;
        }
    }
    if (path == topOf(path))
        m_tallies.remove(path);
    else
        recount(topOf(path));
}

void FolderArrivals::recount(const QString& name)
{
    const auto tally = m_tallies.find(name);
    if (tally == m_tallies.end())
        return;
    tally->files = 0;
    tally->notWhole = 0;
    tally->open = 0;
    const QString prefix = name + u'/';
    for (auto file = m_files.cbegin(); file != m_files.cend(); ++file) {
        if (!file.key().startsWith(prefix))
            continue;
        ++tally->files;
        tally->notWhole += file->whole ? 0 : 1;
        tally->open += file->opens > 0 ? 1 : 0;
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
    // counts as written whole (what became of it on the way was lost), and
    // a name no longer there is no file of ours. A file known open stays
    // open (its writer may still be writing) until its close is seen, or
    // until the kernel shows that nobody has it open to write any more (the
    // close that would tell was lost). A folder that cannot be read vouches
    // for none.
    std::vector<QByteArray> names;
    if (folder.names(names) != 0)
        names.clear();
    const QStringList known = m_files.keys() + m_written + m_tallies.keys();
    // Folders inside are watched and read afresh: the kernel gives a watch
    // already on a folder back as it was; one on a folder no longer here goes.
    const QHash<int, QString> watched = std::exchange(m_watches, {{m_rootWatch, QString()}});
    m_tallies.clear();
    QSet<QString> found;
    for (const QByteArray& encoded : names) {
        struct stat st {};
        if (::fstatat(folder.fd(), encoded.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString name = QFile::decodeName(encoded);
        appear(name);
        if (S_ISREG(st.st_mode)) {
            found.insert(name);
            readAgain(m_files[name], folder.fd(), encoded);
        } else if (S_ISDIR(st.st_mode)) {
            const OpenFolder inner = OpenFolder::at(folder.fd(), encoded);
            if (!inner.isOpen())
                continue;
            m_tallies.insert(name, Tally{});
            readFolder(name, inner.fd(), true, found);
        }
    }
    for (auto watch = watched.cbegin(); watch != watched.cend(); ++watch) {
        if (!m_watches.contains(watch.key()))
            ::inotify_rm_watch(m_descriptor, watch.key());
    }
    for (auto file = m_files.begin(); file != m_files.end();)
        file = found.contains(file.key()) ? std::next(file) : m_files.erase(file);
    for (const QString& name : m_tallies.keys())
        recount(name);
    for (const QString& name : known)
        place(topOf(name));
    for (const QByteArray& encoded : names)
        place(QFile::decodeName(encoded));
}

} // namespace Platform
