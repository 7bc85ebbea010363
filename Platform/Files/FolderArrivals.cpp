#include "Platform/Files/FolderArrivals.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/InotifyEvents.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/OpenWriters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {
namespace {

constexpr uint32_t kEvents = IN_CREATE | IN_OPEN | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE |
                             IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;

// The most files whose knowledge is freed on the thread that watched them.
constexpr qsizetype kFreedHere = 4096;

// The name in the watched folder that a path below it lies under.
QString topOf(const QString& path)
{
    const qsizetype slash = path.indexOf(u'/');
    return slash < 0 ? path : path.left(slash);
}

// The folder a path below the watched one lies in (empty: the watched one).
QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

// Watches an open folder through its descriptor, so never a link put in its place.
int addWatch(int inotify, int fd) { return ::inotify_add_watch(inotify, Descriptor::nameOf(fd).constData(), kEvents); }

} // namespace

FolderArrivals::FolderArrivals(const QString& folder, Told told)
    : m_folder(folder), m_longestBelow(longestPath - QFile::encodeName(folder).size() - 1), m_told(std::move(told))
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
    m_watchOf.insert(QString(), m_rootWatch);
    m_opened = OpenFolder::path(QFile::encodeName(folder));
    m_listing = std::make_unique<FolderListing>(
        m_opened.fd(),
        FolderListing::Told{[this](const QString& path, int fd) { return watchToList(path, fd); },
                            [this](const QString& path) { unseen(path); },
                            [this](const QString& path, int fd, const QByteArray& name, const struct stat& st) {
                                found(path, fd, name, st);
                            },
                            [this](const QString& path) { doneReading(path); }});
    m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
    m_readNext = std::make_unique<QTimer>();
    m_readNext->setSingleShot(true);
    m_readNext->setInterval(0);
    // What the kernel told meanwhile first: reading a folder opens the files
    // in it, each an event of its own, and the kernel's queue holds only so many.
    QObject::connect(m_readNext.get(), &QTimer::timeout, [this] { drain(); });
}

FolderArrivals::~FolderArrivals()
{
    m_notifier.reset();
    m_readNext.reset();
    m_listing.reset();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    // What is known of a great many files takes a while to free (100,000
    // held the event loop 55 ms): that is done on another thread.
    if (m_files.size() > kFreedHere || m_tallies.size() > kFreedHere) {
        QThreadPool::globalInstance()->start([files = std::move(m_files), sizes = std::move(m_sizes),
                                              appeared = std::move(m_appeared), seen = std::move(m_appearedSet),
                                              written = std::move(m_written), tallies = std::move(m_tallies),
                                              watches = std::move(m_watches), watchOf = std::move(m_watchOf)] {});
    }
}

bool FolderArrivals::isOpen(const QString& name) const
{
    const auto tally = m_tallies.constFind(name);
    if (tally != m_tallies.cend())
        return tally->open > 0;
    const auto file = m_files.constFind(name);
    return file != m_files.cend() && countsAsOpen(*file);
}

QStringList FolderArrivals::tooDeep() const
{
    QStringList names;
    for (auto tally = m_tallies.cbegin(); tally != m_tallies.cend(); ++tally) {
        if (tally->tooDeep)
            names.append(tally.key());
    }
    names.sort();
    return names;
}

bool FolderArrivals::isReading() const
{
    return (m_listing && m_listing->isReading()) || m_settling != Settling::none;
}

void FolderArrivals::drain()
{
    if (m_descriptor < 0)
        return;
    ++m_draining;
    m_behind = InotifyEvents::readFor(m_descriptor, FolderListing::turnNanoseconds, [this](const inotify_event& event) {
        // More happened than the kernel's queue holds: what it dropped is
        // read from the folder itself.
        if (event.mask & IN_Q_OVERFLOW) {
            readAgain();
            if (m_told.changed)
                m_told.changed();
            return;
        }
        // A folder inside that went: its watch is gone too.
        if (event.mask & IN_IGNORED) {
            const QString path = m_watches.take(event.wd);
            if (m_watchOf.value(path, -1) == event.wd)
                m_watchOf.remove(path);
            return;
        }
        const QString name = event.len > 0 ? QFile::decodeName(event.name) : QString();
        if (name.isEmpty())
            return;
        // A write, a cut, or a time set alone: only more bytes, or more
        // room taken, show that somebody wrote. A file made here starts
        // empty; what one moved in holds was not written here.
        const auto watched = m_watches.constFind(event.wd);
        const QString path = FolderListing::joined(watched == m_watches.cend() ? QString() : *watched, name);
        handle(event.wd, event.mask, event.cookie, name);
        if (event.mask & (IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) {
            m_sizes.remove(path);
            if (event.mask & IN_MOVED_TO)
                grewSinceSeen(path);
        }
        if ((event.mask & IN_MODIFY) && !(event.mask & IN_ISDIR) && grewSinceSeen(path) && m_told.grew)
            m_told.grew();
        // Whoever only opens or reads a file changes nothing in the folder.
        const bool read = (event.mask & ~(IN_OPEN | IN_CLOSE_NOWRITE | IN_ISDIR)) == 0;
        if (m_told.changed && !read)
            m_told.changed();
    });
    if (--m_draining == 0 && std::exchange(m_stopWhenRead, false)) {
        stopWatching();
        return;
    }
    // The rest on the next turn, the event loop going on between.
    if (m_behind)
        m_readNext->start();
    readOn();
}

void FolderArrivals::stopWatching()
{
    if (m_descriptor < 0)
        return;
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_readNext)
        m_readNext->stop();
    m_behind = false;
    // Its number could be another descriptor's by the time the reading
    // under way reads on.
    if (m_draining > 0) {
        m_stopWhenRead = true;
        return;
    }
    ::close(m_descriptor);
    m_descriptor = -1;
}

void FolderArrivals::appear(const QString& name)
{
    if (!m_appearedSet.contains(name)) {
        m_appearedSet.insert(name, true);
        m_appeared.append(name);
    }
}

bool FolderArrivals::fits(const QString& path)
{
    if (QFile::encodeName(path).size() <= m_longestBelow)
        return true;
    const auto tally = m_tallies.find(topOf(path));
    if (tally != m_tallies.end() && !std::exchange(tally->tooDeep, true))
        ++m_tooDeep;
    return false;
}

void FolderArrivals::count(const QString& path, int sign)
{
    const auto file = m_files.constFind(path);
    if (file == m_files.cend())
        return;
    m_writing += isBeingWritten(*file) ? sign : 0;
    // A file that the settling of a reading of everything has not come to
    // yet is counted in its folder's tally once it does.
    if (m_settling == Settling::files && m_settledUpTo < path)
        return;
    countInFolder(path, *file, sign);
}

void FolderArrivals::countInFolder(const QString& path, const File& file, int sign)
{
    const QString top = topOf(path);
    if (path == top)
        return;
    const auto tally = m_tallies.find(top);
    if (tally == m_tallies.end())
        return;
    tally->files += sign;
    tally->notWhole += file.whole ? 0 : sign;
    tally->open += countsAsOpen(file) ? sign : 0;
}

void FolderArrivals::handle(int watch, uint32_t mask, uint32_t cookie, const QString& name)
{
    const auto folder = m_watches.constFind(watch);
    if (folder == m_watches.cend())
        return;
    const QString path = FolderListing::joined(*folder, name);
    const QString top = topOf(path);
    if (folder->isEmpty() && (mask & (IN_CREATE | IN_MOVED_TO)))
        appear(name);
    if (mask & IN_ISDIR) {
        // A folder inside is read as it comes (moved in, it came whole); one
        // that goes takes what it held with it.
        if (mask & (IN_MOVED_FROM | IN_DELETE))
            forgetFolder(path);
        if (mask & (IN_CREATE | IN_MOVED_TO)) {
            if (!m_tallies.contains(top))
                m_tallies.insert(top, Tally{});
            if (!isReadOrQueued(path))
                toRead(path);
        }
        place(top);
        return;
    }
    count(path, -1);
    if (mask & IN_CREATE)
        m_files.insert(path, File{});
    if ((mask & IN_OPEN) && !ownOpen(path, false))
        ++m_files[path].opens;
    // Written to through an open file: the bytes there now may be only some
    // of them. With nothing open (its modification time set alone, as 7-Zip
    // does once it has closed what it extracted, or its size cut by its
    // path), the bytes there are all there will be until it is opened again.
    // A file whose opens nobody could tell is being written by whoever writes.
    if (mask & IN_MODIFY) {
        File& file = m_files[path];
        if (countsAsOpen(file))
            file.whole = false;
    }
    if ((mask & IN_CLOSE_WRITE) || ((mask & IN_CLOSE_NOWRITE) && !ownOpen(path, true))) {
        File& file = m_files[path];
        file.opens = std::max(0, file.opens - 1);
        if (mask & IN_CLOSE_WRITE) {
            file.whole = true;
            file.unsure = false;
        }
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
    // Told of now: there, whatever an earlier reading of everything found.
    const auto told = m_files.find(path);
    if (told != m_files.end())
        told->pass = m_pass;
    count(path, 1);
    fits(path);
    place(top);
}

bool FolderArrivals::ownOpen(const QString& path, bool close)
{
    // Ours and another reader's opens are told alike; either, taken for the
    // other, leaves the count of opens the same once both are closed.
    const auto own = m_ownOpens.find(path);
    if (own == m_ownOpens.end())
        return false;
    int& left = close ? own->closes : own->opens;
    if (left == 0)
        return false;
    --left;
    if (own->opens == 0 && own->closes == 0)
        m_ownOpens.erase(own);
    return true;
}

void FolderArrivals::place(const QString& name)
{
    bool whole = false;
    const auto tally = m_tallies.constFind(name);
    if (tally != m_tallies.cend()) {
        // A folder with no file in it is none the source saved (yet).
        whole = tally->files > 0 && tally->notWhole == 0 && tally->unwatched == 0 && tally->unread == 0 &&
                !tally->tooDeep;
    } else {
        const auto file = m_files.constFind(name);
        whole = file != m_files.cend() && file->whole;
    }
    if (whole)
        m_written.insert(name);
    else
        m_written.erase(name);
}

QStringList FolderArrivals::written() const { return QStringList(m_written.cbegin(), m_written.cend()); }

QString FolderArrivals::writtenAfter(const QString& name) const
{
    const auto next = m_written.upper_bound(name);
    return next == m_written.cend() ? QString() : *next;
}

bool FolderArrivals::isReadOrQueued(const QString& path) const
{
    if (m_listing && m_listing->has(path))
        return true;
    const auto watch = m_watchOf.constFind(path);
    return watch != m_watchOf.cend() && (!m_again || m_rewatched.contains(*watch));
}

void FolderArrivals::toRead(const QString& path)
{
    if (!path.isEmpty()) {
        if (!fits(path))
            return;
        ++m_tallies[topOf(path)].unread;
    }
    m_listing->add(path);
    if (m_readNext && !m_readNext->isActive())
        m_readNext->start();
}

void FolderArrivals::readOn()
{
    if (m_listing)
        m_listing->readFor(FolderListing::turnNanoseconds);
    if (m_again && !(m_listing && m_listing->isReading()))
        settleOn();
    if (isReading())
        m_readNext->start();
    // Told once all of this turn's reading is done with.
    const bool grew = std::exchange(m_readGrew, false);
    const bool changed = std::exchange(m_readChanged, false);
    if (grew && m_told.grew)
        m_told.grew();
    if (changed && m_told.changed)
        m_told.changed();
}

bool FolderArrivals::watchToList(const QString& path, int fd)
{
    const int watch = addWatch(m_descriptor, fd);
    if (watch < 0)
        return false;
    m_watches.insert(watch, path);
    m_watchOf.insert(path, watch);
    if (m_again)
        m_rewatched.insert(watch);
    return true;
}

void FolderArrivals::unseen(const QString& path)
{
    // A folder whose changes would go unseen, or whose names could not all
    // be read: the folder it lies in never counts as written whole.
    const auto tally = path.isEmpty() ? m_tallies.end() : m_tallies.find(topOf(path));
    if (tally != m_tallies.end())
        ++tally->unwatched;
}

void FolderArrivals::found(const QString& path, int folder, const QByteArray& name, const struct stat& st)
{
    // Only a reading of everything lists the watched folder itself.
    const bool inWatched = !path.contains(u'/');
    if (inWatched)
        appear(path);
    if (S_ISREG(st.st_mode)) {
        learn(path, folder, name, st);
    } else if (S_ISDIR(st.st_mode)) {
        if (inWatched && !m_tallies.contains(path))
            m_tallies.insert(path, Tally{});
        if (!isReadOrQueued(path))
            toRead(path);
    }
    m_readChanged = true;
}

void FolderArrivals::doneReading(const QString& path)
{
    m_readChanged = true;
    if (path.isEmpty())
        return;
    const QString top = topOf(path);
    const auto tally = m_tallies.find(top);
    if (tally != m_tallies.end())
        tally->unread = std::max(0, tally->unread - 1);
    place(top);
}

void FolderArrivals::learn(const QString& path, int folder, const QByteArray& name, const struct stat& st)
{
    if (!fits(path))
        return;
    count(path, -1);
    File& file = m_files[path];
    // What became of it before it was seen is not known: somebody may have
    // opened it to write before the watch was on, and write on after a
    // pause, so the kernel is asked. Its close is told once it comes. The
    // asking opens the file too, which the watch tells: that open is none of
    // the writer's, nor is a write by path (7-Zip sets a file's time once it
    // has closed it) while we held it.
    bool opened = false;
    const std::optional<bool> writing = OpenWriters::any(folder, name.constData(), &opened);
    if (opened && m_watchOf.contains(parentOf(path))) {
        OwnOpen& own = m_ownOpens[path];
        ++own.opens;
        ++own.closes;
    }
    if (writing == true) {
        file.opens = std::max(file.opens, 1);
        file.whole = false;
        file.unsure = false;
    } else if (writing == false) {
        file.opens = 0;
        file.whole = true;
        file.unsure = false;
    } else {
        // Nobody can tell: open (so taken only once the folder has stayed
        // quiet a long while) until a close after writing is seen.
        file.whole = true;
        file.unsure = file.unsure || file.opens == 0;
    }
    file.pass = m_pass;
    count(path, 1);
    if (grewSinceSeen(path, st))
        m_readGrew = true;
    place(topOf(path));
}

void FolderArrivals::forgetFolder(const QString& path)
{
    const QString top = topOf(path);
    // Its files lie together in name order, each counted out as it goes.
    const QString prefix = path + u'/';
    for (auto file = m_files.lowerBound(prefix); file != m_files.end() && file.key().startsWith(prefix);) {
        count(file.key(), -1);
        file = m_files.erase(file);
    }
    for (auto watch = m_watches.begin(); watch != m_watches.end();) {
        if (FolderListing::isUnder(*watch, path)) {
            // A folder moved elsewhere is still watched by the kernel.
            ::inotify_rm_watch(m_descriptor, watch.key());
            m_watchOf.remove(*watch);
            watch = m_watches.erase(watch);
        } else {
            ++watch;
        }
    }
    // What was still to be read of it is not.
    const int dropped = m_listing ? m_listing->drop(path) : 0;
    const auto tally = m_tallies.find(top);
    if (tally == m_tallies.end())
        return;
    if (path == top) {
        m_tooDeep -= tally->tooDeep ? 1 : 0;
        m_tallies.erase(tally);
        return;
    }
    tally->unread = std::max(0, tally->unread - dropped);
}

bool FolderArrivals::grewSinceSeen(const QString& name)
{
    struct stat st {};
    if (!m_opened.isOpen() ||
        ::fstatat(m_opened.fd(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return grewSinceSeen(name, st);
}

bool FolderArrivals::grewSinceSeen(const QString& name, const struct stat& now)
{
    if (!S_ISREG(now.st_mode))
        return false;
    Size& seen = m_sizes[name];
    const bool grew = qint64(now.st_size) > seen.bytes || qint64(now.st_blocks) > seen.blocks;
    seen.bytes = std::max(seen.bytes, qint64(now.st_size));
    seen.blocks = std::max(seen.blocks, qint64(now.st_blocks));
    return grew;
}

void FolderArrivals::readAgain()
{
    // What the folder holds now is all there is to know: each file there
    // counts as written whole once nobody has it open to write (what became
    // of it on the way was lost), and a name no longer there is no file of
    // ours. A file known open stays open (its writer may still be writing)
    // until its close is seen, or until the kernel shows that nobody has it
    // open to write any more (the close that would tell was lost). Folders
    // inside are watched and read afresh: the kernel gives a watch already
    // on a folder back as it was; one on a folder no longer here goes. A
    // reading under way starts over.
    m_overflowed = true;
    m_again = true;
    ++m_pass;
    m_moving.clear();
    // What the kernel dropped may have been of our own opens.
    m_ownOpens.clear();
    m_rewatched = {m_rootWatch};
    m_listing->clear();
    m_tallies.clear();
    m_tooDeep = 0;
    m_settling = Settling::none;
    toRead(QString());
}

void FolderArrivals::settleOn()
{
    QElapsedTimer spent;
    spent.start();
    if (m_settling == Settling::none) {
        // The tallies are counted afresh from the files, as they are then.
        for (Tally& tally : m_tallies) {
            tally.files = 0;
            tally.notWhole = 0;
            tally.open = 0;
        }
        m_settling = Settling::files;
        m_settledUpTo.clear();
    }
    // What the reading did not find, and nothing has told of since, is gone.
    for (auto file = m_files.upperBound(m_settledUpTo); m_settling == Settling::files;) {
        if (file == m_files.end()) {
            m_settling = Settling::sizes;
            m_settledUpTo.clear();
        } else if (spent.nsecsElapsed() > FolderListing::turnNanoseconds) {
            return;
        } else {
            const QString path = file.key();
            const QString top = topOf(path);
            if (file->pass != m_pass) {
                count(path, -1);
                file = m_files.erase(file);
                m_sizes.remove(path);
            } else {
                countInFolder(path, *file, 1);
                ++file;
            }
            m_settledUpTo = path;
            // A folder's place waits for its whole tally; one no longer
            // there goes with its files.
            if (path == top || !m_tallies.contains(top))
                place(top);
        }
    }
    for (auto size = m_sizes.upperBound(m_settledUpTo); m_settling == Settling::sizes;) {
        if (size == m_sizes.end()) {
            doneReadingAgain();
        } else if (spent.nsecsElapsed() > FolderListing::turnNanoseconds) {
            return;
        } else {
            m_settledUpTo = size.key();
            size = m_files.contains(size.key()) ? std::next(size) : m_sizes.erase(size);
        }
    }
}

void FolderArrivals::doneReadingAgain()
{
    m_again = false;
    m_settling = Settling::none;
    m_settledUpTo.clear();
    for (auto watch = m_watches.begin(); watch != m_watches.end();) {
        if (m_rewatched.contains(watch.key())) {
            ++watch;
            continue;
        }
        ::inotify_rm_watch(m_descriptor, watch.key());
        if (m_watchOf.value(*watch, -1) == watch.key())
            m_watchOf.remove(*watch);
        watch = m_watches.erase(watch);
    }
    m_rewatched.clear();
    for (auto tally = m_tallies.cbegin(); tally != m_tallies.cend(); ++tally)
        place(tally.key());
    m_readChanged = true;
}

} // namespace Platform
