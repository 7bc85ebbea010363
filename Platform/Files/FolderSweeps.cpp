#include "Platform/Files/FolderSweeps.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/InotifyEvents.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/OpenFolder.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

// Names coming in at a folder's top; what happens deeper goes with the
// entry it lies in.
constexpr uint32_t kSweptEvents = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;

// Opens a folder by its parent's descriptor, never through a link put in its place.
OpenFolder openSwept(const QString& folder)
{
    QByteArray name;
    const OpenFolder parent = OpenFolder::holding(QFile::encodeName(QDir::cleanPath(folder)), &name);
    return parent.isOpen() ? OpenFolder::at(parent.fd(), name) : OpenFolder();
}

// Removes everything in the folder, and the folder itself when told.
void empty(const QString& folder, bool remove)
{
    {
        const OpenFolder opened = openSwept(folder);
        std::vector<QByteArray> names;
        if (opened.isOpen() && opened.names(names) == 0) {
            for (const QByteArray& each : names)
                Leftover::removeAt(opened.fd(), each.constData());
        }
    }
    // Only once nothing else is in it.
    if (remove)
        ::rmdir(QFile::encodeName(folder).constData());
}

} // namespace

// The folders to empty, in the order asked, each once, shared with the
// thread that empties them.
struct FolderSweeps::Queue {
    QMutex lock;
    QList<QString> folders;
    QHash<QString, bool> last;  // by folder: whether it goes once emptied
    bool running = false;

    // On the thread: empties folders until none waits.
    void work()
    {
        for (;;) {
            QString folder;
            bool remove = false;
            {
                QMutexLocker locker(&lock);
                if (folders.isEmpty()) {
                    running = false;
                    return;
                }
                folder = folders.takeFirst();
                remove = last.take(folder);
            }
            empty(folder, remove);
        }
    }
};

FolderSweeps::FolderSweeps() : m_queue(std::make_shared<Queue>())
{
    m_thread.setMaxThreadCount(1);
}

FolderSweeps::~FolderSweeps()
{
    const QList<QString> folders = m_folders.keys();
    for (const QString& folder : folders)
        end(folder);
    m_thread.waitForDone();
}

bool FolderSweeps::isIdle() const
{
    QMutexLocker locker(&m_queue->lock);
    return !m_queue->running && m_queue->folders.isEmpty();
}

void FolderSweeps::sweep(const QString& folder)
{
    if (m_folders.contains(folder)) {
        toEmpty(folder, false);
        return;
    }
    // One more than the most ends the oldest.
    if (m_folders.size() >= mostFolders) {
        const auto oldest = std::min_element(m_folders.cbegin(), m_folders.cend(),
                                             [](const Swept& a, const Swept& b) { return a.order < b.order; });
        end(QString(oldest.key()));
    }
    Swept& swept = m_folders[folder];
    swept.order = ++m_order;
    // Watched before it is emptied, so nothing that comes meanwhile is missed.
    watch(folder, swept);
    toEmpty(folder, false);
}

void FolderSweeps::watch(const QString& folder, Swept& swept)
{
    if (m_inotify < 0) {
        // Without the kernel's news the folder is still emptied now and at the end.
        m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inotify < 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_inotify, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
        m_readOn = std::make_unique<QTimer>();
        m_readOn->setSingleShot(true);
        m_readOn->setInterval(0);
        QObject::connect(m_readOn.get(), &QTimer::timeout, [this] { drain(); });
    }
    const OpenFolder opened = openSwept(folder);
    if (!opened.isOpen())
        return;
    swept.watch = ::inotify_add_watch(m_inotify, Descriptor::nameOf(opened.fd()).constData(), kSweptEvents);
    if (swept.watch >= 0)
        m_watched.insert(swept.watch, folder);
}

void FolderSweeps::end(const QString& path)
{
    // Its own copy: the path may be a key about to go.
    const QString folder = path;
    const auto swept = m_folders.constFind(folder);
    if (swept == m_folders.cend())
        return;
    if (swept->watch >= 0) {
        ::inotify_rm_watch(m_inotify, swept->watch);
        m_watched.remove(swept->watch);
    }
    m_folders.erase(swept);
    toEmpty(folder, true);
    closeWhenUnused();
}

void FolderSweeps::closeWhenUnused()
{
    if (!m_folders.isEmpty() || m_inotify < 0)
        return;
    m_notifier.reset();
    m_readOn.reset();
    ::close(m_inotify);
    m_inotify = -1;
    m_watched.clear();
}

void FolderSweeps::drain()
{
    if (m_inotify < 0)
        return;
    QList<QString> marked;
    const bool more = InotifyEvents::readFor(m_inotify, InotifyEvents::turnNanoseconds, [&](const inotify_event& event) {
        if (event.mask & IN_Q_OVERFLOW) {
            // More came than the kernel could tell: every folder may hold some.
            marked = m_folders.keys();
            return;
        }
        const auto folder = m_watched.constFind(event.wd);
        if (folder == m_watched.cend())
            return;
        // A folder gone (another program removed it) is no longer watched.
        if (event.mask & IN_IGNORED) {
            m_folders[*folder].watch = -1;
            m_watched.erase(folder);
            return;
        }
        if (!marked.contains(*folder))
            marked.append(*folder);
    });
    // The rest on the next turn, the event loop going on between.
    if (more)
        m_readOn->start();
    for (const QString& folder : std::as_const(marked)) {
        if (m_folders.contains(folder))
            toEmpty(folder, false);
    }
}

void FolderSweeps::toEmpty(const QString& folder, bool last)
{
    QMutexLocker locker(&m_queue->lock);
    if (!m_queue->folders.contains(folder))
        m_queue->folders.append(folder);
    if (last)
        m_queue->last[folder] = true;
    if (m_queue->running)
        return;
    m_queue->running = true;
    m_thread.start([queue = m_queue] { queue->work(); });
}

} // namespace Platform
