#include "Platform/Files/FolderArrivals.h"

#include "Platform/Files/InotifyEvents.h"
#include "Platform/Files/OpenWriters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {

FolderArrivals::FolderArrivals(const QString& folder, Told told)
    : m_folder(folder), m_told(std::move(told)), m_files(longestPath - QFile::encodeName(folder).size() - 1)
{
    m_descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_descriptor < 0)
        return;
    if (!m_watches.watchFolder(m_descriptor, folder)) {
        ::close(m_descriptor);
        m_descriptor = -1;
        return;
    }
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
    if (m_files.isLarge()) {
        QThreadPool::globalInstance()->start([files = std::move(m_files), growth = std::move(m_growth),
                                              appeared = std::move(m_appeared), seen = std::move(m_appearedSet),
                                              watches = std::move(m_watches)] {});
    }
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
            m_watches.gone(event.wd);
            return;
        }
        // Whoever only opens or reads a file changes nothing in the folder.
        const bool read = (event.mask & ~(IN_OPEN | IN_CLOSE_NOWRITE | IN_ISDIR)) == 0;
        // What the kernel queued behind its news of an overflow, before that
        // was read, may have lost some of its events too: while its queue is
        // full again it drops what comes, and tells of no second overflow
        // while the first is still to be read. None of it is taken for what
        // became of a file; the reading of everything, which starts once the
        // queue has been found empty, tells what the folder holds.
        if (m_skipping) {
            if (m_told.changed && !read)
                m_told.changed();
            return;
        }
        const QString name = event.len > 0 ? QFile::decodeName(event.name) : QString();
        if (name.isEmpty())
            return;
        // A write, a cut, or a time set alone: only more bytes, or more
        // room taken, show that somebody wrote. A file made here starts
        // empty; what one moved in holds was not written here.
        const QString* watched = m_watches.pathOf(event.wd);
        const QString path = FolderListing::joined(watched ? *watched : QString(), name);
        handle(event.wd, event.mask, event.cookie, name);
        if (event.mask & (IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) {
            m_growth.forget(path);
            if (event.mask & IN_MOVED_TO)
                m_growth.grewSinceSeen(m_opened.fd(), path);
        }
        if ((event.mask & IN_MODIFY) && !(event.mask & IN_ISDIR) && m_growth.grewSinceSeen(m_opened.fd(), path) &&
            m_told.grew)
            m_told.grew();
        if (m_told.changed && !read)
            m_told.changed();
    });
    // Found empty: whatever the kernel queues from now on, it tells whole,
    // or tells of another overflow.
    if (!m_behind)
        m_skipping = false;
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

void FolderArrivals::handle(int watch, uint32_t mask, uint32_t cookie, const QString& name)
{
    const QString* folder = m_watches.pathOf(watch);
    if (!folder)
        return;
    const QString path = FolderListing::joined(*folder, name);
    const QString top = FolderListing::topOf(path);
    if (folder->isEmpty() && (mask & (IN_CREATE | IN_MOVED_TO)))
        appear(name);
    if (mask & IN_ISDIR) {
        // A folder inside is read as it comes (moved in, it came whole); one
        // that goes takes what it held with it.
        if (mask & (IN_MOVED_FROM | IN_DELETE))
            forgetFolder(path);
        if (mask & (IN_CREATE | IN_MOVED_TO)) {
            m_files.folderCame(top);
            if (!isReadOrQueued(path))
                toRead(path);
        }
        m_files.place(top);
        return;
    }
    // Our own looks at a file are told alike with others' opens and reads
    // (OwnOpens): the count of opens comes right once all are closed.
    const bool opened = (mask & IN_OPEN) && !m_ownOpens.takeOpen(path);
    const bool closed = (mask & IN_CLOSE_WRITE) || ((mask & IN_CLOSE_NOWRITE) && !m_ownOpens.takeClose(path));
    if (closed && !m_files.hasOpens(path))
        m_ownOpens.giveBack(path);
    m_files.told(path, mask, cookie, opened, closed);
}

bool FolderArrivals::isReadOrQueued(const QString& path) const
{
    return (m_listing && m_listing->has(path)) || m_watches.isWatchedAfresh(path);
}

void FolderArrivals::toRead(const QString& path)
{
    if (!path.isEmpty() && !m_files.fits(path))
        return;
    m_files.toRead(path);
    m_listing->add(path);
    if (m_readNext && !m_readNext->isActive())
        m_readNext->start();
}

void FolderArrivals::readOn()
{
    if (m_listing && !m_skipping)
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

bool FolderArrivals::watchToList(const QString& path, int fd) { return m_watches.watch(path, fd); }

void FolderArrivals::unseen(const QString& path) { m_files.unseen(path); }

void FolderArrivals::found(const QString& path, int folder, const QByteArray& name, const struct stat& st)
{
    // Only a reading of everything lists the watched folder itself.
    const bool inWatched = !path.contains(u'/');
    if (inWatched)
        appear(path);
    if (S_ISREG(st.st_mode)) {
        learn(path, folder, name, st);
    } else if (S_ISDIR(st.st_mode)) {
        if (inWatched)
            m_files.folderCame(path);
        if (!isReadOrQueued(path))
            toRead(path);
    }
    m_readChanged = true;
}

void FolderArrivals::doneReading(const QString& path)
{
    m_readChanged = true;
    m_files.read(path);
}

void FolderArrivals::learn(const QString& path, int folder, const QByteArray& name, const struct stat& st)
{
    if (!m_files.fits(path))
        return;
    // What became of it before it was seen is not known: somebody may have
    // opened it to write before the watch was on, and write on after a
    // pause, so the kernel is asked. Its close is told once it comes. The
    // asking opens the file too, which the watch tells: that open is none of
    // the writer's, nor is a write by path (7-Zip sets a file's time once it
    // has closed it) while we held it.
    bool opened = false;
    const std::optional<bool> writing = OpenWriters::any(folder, name.constData(), &opened);
    if (opened && m_watches.isWatched(FolderListing::parentOf(path)))
        m_ownOpens.add(path);
    m_files.found(path, writing);
    if (m_growth.grewSinceSeen(path, st))
        m_readGrew = true;
}

void FolderArrivals::forgetFolder(const QString& path)
{
    m_watches.forget(path);
    // What was still to be read of it is not.
    const int dropped = m_listing ? m_listing->drop(path) : 0;
    m_files.forgetFolder(path, dropped);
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
    m_skipping = true;
    m_files.readingAgain();
    m_growth.again();
    // What the kernel dropped may have been of our own opens.
    m_ownOpens.clear();
    m_watches.again();
    m_listing->clear();
    toRead(QString());
}

void FolderArrivals::settleOn()
{
    QElapsedTimer spent;
    spent.start();
    if (!m_files.settleFor(FolderListing::turnNanoseconds) ||
        !m_growth.keepOnlyFor(m_files, FolderListing::turnNanoseconds - spent.nsecsElapsed()))
        return;
    m_again = false;
    m_watches.prune();
    m_readChanged = true;
}

} // namespace Platform
