#pragma once

#include <QHash>
#include <QString>
#include <QThreadPool>

#include <memory>

class QSocketNotifier;
class QTimer;

namespace Platform {

// The folders of receipts given up, kept empty while their sweeps last:
// whatever still comes into one (an archive manager extracts on into the
// folder it was told) is removed as it comes, and once its sweep ends the
// folder is emptied a last time and removed.
//
// However many receipts were given up, they cost a fixed few of the user's
// kernel resources: every sweep shares one inotify instance (a user may hold
// 128, which other programs and the next drop need), which watches only the
// top of each folder for names coming in, and at most mostFolders folders
// are swept at once: one more ends the oldest sweep. With no sweep left the
// instance is closed. Nothing is removed on the event loop: the kernel's
// news only marks a folder to be emptied, read a part of a frame at a time,
// and the folders are emptied on a thread of their own, through their
// descriptors (never through a link put in a folder's place); a folder that
// has more come in while it is emptied is emptied again after. So a flood
// of files into a folder swept never holds the event loop.
class FolderSweeps {
public:
    static constexpr int mostFolders = 64;

    FolderSweeps();
    // Every sweep still under way ends: its folder is emptied and removed,
    // and that is waited for.
    ~FolderSweeps();
    FolderSweeps(const FolderSweeps&) = delete;
    FolderSweeps& operator=(const FolderSweeps&) = delete;

    // Empties the folder now (off this thread) and whenever anything comes
    // into it, until end() is called for it.
    void sweep(const QString& folder);
    // Empties the folder a last time and removes it once empty; nothing more
    // is watched there.
    void end(const QString& folder);

    bool isSweeping(const QString& folder) const { return m_folders.contains(folder); }
    int count() const { return int(m_folders.size()); }
    // Whether nothing is being removed, nor waits to be.
    bool isIdle() const;

private:
    struct Queue;
    struct Swept {
        int watch = -1;
        quint64 order = 0;
    };

    void watch(const QString& folder, Swept& swept);
    void drain();
    void toEmpty(const QString& folder, bool last);
    void closeWhenUnused();

    int m_inotify = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_readOn;
    QHash<QString, Swept> m_folders;
    QHash<int, QString> m_watched;
    quint64 m_order = 0;
    std::shared_ptr<Queue> m_queue;
    QThreadPool m_thread;
};

} // namespace Platform
