#include "Platform/Files/FolderWatches.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/FolderListing.h"

#include <QFile>

#include <sys/inotify.h>

namespace Platform {
namespace {

constexpr uint32_t kEvents = IN_CREATE | IN_OPEN | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE |
                             IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;

} // namespace

bool FolderWatches::watchFolder(int inotify, const QString& folder)
{
    m_inotify = inotify;
    m_root = ::inotify_add_watch(inotify, QFile::encodeName(folder).constData(), kEvents);
    if (m_root < 0)
        return false;
    m_watches.insert(m_root, QString());
    m_watchOf.insert(QString(), m_root);
    return true;
}

bool FolderWatches::watch(const QString& path, int fd)
{
    const int watch = ::inotify_add_watch(m_inotify, Descriptor::nameOf(fd).constData(), kEvents);
    if (watch < 0)
        return false;
    m_watches.insert(watch, path);
    m_watchOf.insert(path, watch);
    if (m_again)
        m_afresh.insert(watch);
    return true;
}

const QString* FolderWatches::pathOf(int watch) const
{
    const auto found = m_watches.constFind(watch);
    return found == m_watches.cend() ? nullptr : &*found;
}

bool FolderWatches::isWatchedAfresh(const QString& path) const
{
    const auto watch = m_watchOf.constFind(path);
    return watch != m_watchOf.cend() && (!m_again || m_afresh.contains(*watch));
}

void FolderWatches::gone(int watch)
{
    const QString path = m_watches.take(watch);
    if (m_watchOf.value(path, -1) == watch)
        m_watchOf.remove(path);
}

void FolderWatches::forget(const QString& path)
{
    for (auto watch = m_watches.begin(); watch != m_watches.end();) {
        if (FolderListing::isUnder(*watch, path)) {
            ::inotify_rm_watch(m_inotify, watch.key());
            m_watchOf.remove(*watch);
            watch = m_watches.erase(watch);
        } else {
            ++watch;
        }
    }
}

void FolderWatches::again()
{
    m_again = true;
    m_afresh = {m_root};
}

void FolderWatches::prune()
{
    for (auto watch = m_watches.begin(); watch != m_watches.end();) {
        if (m_afresh.contains(watch.key())) {
            ++watch;
            continue;
        }
        ::inotify_rm_watch(m_inotify, watch.key());
        if (m_watchOf.value(*watch, -1) == watch.key())
            m_watchOf.remove(*watch);
        watch = m_watches.erase(watch);
    }
    m_again = false;
    m_afresh.clear();
}

} // namespace Platform
