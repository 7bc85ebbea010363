#pragma once

#include "Platform/Files/FolderWorkers.h"

#include <QFutureWatcher>
#include <QHash>
#include <QPair>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {

// Looks, when asked, at the programs at work in a receiving folder
// (FolderWorkers), off the event loop: a look reads /proc, so it runs on a
// thread of its own and what it found is told on the asking thread. Among
// 2,000 processes of the user a look takes 75-130 ms on its thread (260-340
// ms when all 2,000 started after the folder was made and are looked at in
// full), while the asking thread's longest turn of its event loop stays
// within 0.5-2.4 ms of its own processor time (folder_workers_bench, on 8
// cores with a load of 20-40 beside it); looked at on the event loop as
// before, every quiet second held it 57-75 ms. A look is never
// started while another is under way. Each look tells whether any program
// is at work for the drop, and whether any made headway since the look
// before: it read more (its archive, or what its decompressor hands it) or
// used the processor, or is new and has done either. The program the drop
// comes from, when its process is known, is looked at too: an archive
// manager may extract inside itself (file-roller decodes a .tar.xz with
// libarchive, running no tar). Opening an archive, or reading on in one it
// holds, since the look before is headway, and tells that it extracts for
// the drop: from then on its using the processor is headway too, as it
// decodes a long member between two it was asked for without reading (a
// blank disk image bzip2 packed into a few kilobytes, all read long
// before). Nothing else it does is: it was running before the folder was
// made and runs on after the drop, waking for timers, talking to the X
// server, waiting on the network, reading files of its own that are no
// archives (a browser's caches and databases) or computing for its
// windows, none of it for the drop; so it is never at work there, and what
// it did before the watch began is none. What a look finds once the watch
// is gone is dropped.
class FolderWorkersWatch {
public:
    struct Looked {
        bool atWork = false;
        bool headway = false;
    };
    using Told = std::function<void(const Looked& looked)>;

    // The folder is made (or first watched) now: programs started before are
    // none, but for the source's process, when known, whose open files are
    // marked now, where it stands before it is asked.
    FolderWorkersWatch(const QString& folder, Told told, std::optional<qint64> source = std::nullopt);
    // A look under way is stopped and waited for (it stops within one
    // process's reading).
    ~FolderWorkersWatch();
    FolderWorkersWatch(const FolderWorkersWatch&) = delete;
    FolderWorkersWatch& operator=(const FolderWorkersWatch&) = delete;

    // Starts a look; false when one is under way already, or the folder
    // could not be opened (then nobody is ever at work there).
    bool look();
    bool isLooking() const { return m_looking; }

private:
    struct Found {
        QList<FolderWorkers::Worker> workers;
        std::optional<FolderWorkers::Source> source;
    };
    void looked(const Found& found);

    std::optional<FolderWorkers::Folder> m_folder;
    Told m_told;
    // Each program at work at the last look (pid and start), and how far it had got.
    QHash<QPair<qint64, quint64>, QPair<quint64, quint64>> m_seen;
    std::optional<qint64> m_source;
    // The source's process as the last look found it, and whether it has
    // been seen working on an archive since the first look.
    std::optional<FolderWorkers::Source> m_sourceSeen;
    bool m_sourceExtracts = false;
    bool m_looking = false;
    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
    QThreadPool m_thread;
    // What a look found comes back through it, always on a later turn of
    // the event loop; it goes first, with whatever is still to be told.
    std::unique_ptr<QFutureWatcher<Found>> m_found;
};

} // namespace Platform
