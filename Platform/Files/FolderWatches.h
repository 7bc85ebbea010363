#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace Platform {

// The watches one inotify instance holds on a folder and on the folders
// inside it, each folder known by its path below the watched one (empty:
// the watched one itself), and each watch told of what FolderArrivals
// follows. A folder inside is watched through its open descriptor, so never
// a link put in its place. After the kernel lost changes, every folder is
// watched afresh as it is read again: the kernel gives a watch already on a
// folder back as it was, and those on folders not watched again go once
// the reading is done (prune()).
class FolderWatches {
public:
    // The watched folder itself, by its path, on the instance: whether the
    // kernel watches it.
    bool watchFolder(int inotify, const QString& folder);
    // The folder at the path below, open at the descriptor: whether the kernel watches it.
    bool watch(const QString& path, int fd);
    // The path of the folder a watch is on; null when the watch is none of ours.
    const QString* pathOf(int watch) const;
    // Whether the folder at the path is watched.
    bool isWatched(const QString& path) const { return m_watchOf.contains(path); }
    // Whether it is watched, and since the kernel last lost changes, watched afresh.
    bool isWatchedAfresh(const QString& path) const;
    // The kernel let the watch go: its folder went.
    void gone(int watch);
    // The folder at the path, and every folder in it, is watched no more (a
    // folder moved elsewhere is still watched by the kernel until told).
    void forget(const QString& path);
    // The kernel lost changes: every folder is to be watched afresh.
    void again();
    // The watches on folders not watched afresh go.
    void prune();

private:
    int m_inotify = -1;
    int m_root = -1;
    // Each watch's folder, and each such folder's watch.
    QHash<int, QString> m_watches;
    QHash<QString, int> m_watchOf;
    // Since the kernel lost changes, the watches given afresh.
    bool m_again = false;
    QSet<int> m_afresh;
};

} // namespace Platform
