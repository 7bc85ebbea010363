#pragma once

#include "Platform/Files/FolderWorkers.h"
#include "Platform/Threads/LooseThreads.h"

#include <QHash>
#include <QPair>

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
// before, every quiet second held it 57-75 ms. A look is never started
// while another is under way. Each look tells whether any program is at
// work for the drop, and whether any made headway since the look before: it
// read more (its archive, or what its decompressor hands it) or used the
// processor, or is new and has done either.
//
// The program the drop comes from, when its process is known, is looked at
// too, in looks of its own beside those: an archive manager may extract
// inside itself (file-roller decodes a .tar.xz with libarchive, running no
// tar). Reading on in an archive it holds, or reading into one it opened,
// since the look before is headway, and tells that it extracts for the drop
// (as does opening one): from then on its computing is headway too, as it
// decodes a long member between two it was asked for without reading (a
// blank disk image bzip2 packed into a few kilobytes, all read long before)
// - computing in earnest, wanting a third of a processor from the look that
// found it extracting on, however its work is sliced, or a thread running
// unbroken for a stretch (ThreadRuns), never the millisecond an idle
// program spends on each of its timers, whatever it holds open and however
// many of its threads wake for them. Nothing else it does is: it
// was running before the folder was made and runs on after the drop,
// waking for timers, talking to the X server, waiting on the network,
// reading files of its own that are no archives (a browser's caches and
// databases), opening an archive and reading nothing of it, or drawing its
// windows, none of it for the drop; so it is never at work there, and what
// it did before the watch began is none.
//
// Telling a file it opened apart reads that file, which may take as long as
// its disk or share does: for ever, when the share's server stopped
// answering. So the source is looked at on a lane of its own, which the
// looks at the folder never wait for, nor does anyone else: a look still
// under way when the watch goes is left to end on its own, and what it
// finds, as what any look finds once the watch is gone, is dropped. A look
// never reads from a disk or share another look is reading from (the
// kernel's number of it, as it already knows the file): that file is left
// for a later look, and judged then from where it stood before (a share
// that stopped holds one look at most, whatever the number of receipts,
// and the lane's other threads go on with files on healthy disks).
class FolderWorkersWatch {
public:
    struct Looked {
        bool atWork = false;
        bool headway = false;
    };
    struct Told {
        // A look at the programs at work in the folder ended.
        std::function<void(const Looked& looked)> folder;
        // A look at the source's process ended: whether it made headway.
        std::function<void(bool headway)> source;
        // Where the source stands is marked (or it has ended): it may be asked now.
        std::function<void()> marked;
    };

    // The folder is made (or first watched) now: programs started before are
    // none, but for the source's process, when known, where it stands now
    // is marked before it is asked (isMarked()), on a thread of its own.
    FolderWorkersWatch(const QString& folder, Told told, std::optional<qint64> source = std::nullopt);
    // Never waits: a look under way is stopped (the one at the folder stops
    // within one process's reading) and left.
    ~FolderWorkersWatch();
    FolderWorkersWatch(const FolderWorkersWatch&) = delete;
    FolderWorkersWatch& operator=(const FolderWorkersWatch&) = delete;

    // Whether the source's place is marked, or there is no source to mark.
    bool isMarked() const { return m_marked; }
    // Starts a look at the folder unless one is under way, and one at the
    // source unless one is under way or it is not marked yet; whether the
    // look at the folder started (never, when the folder could not be
    // opened: then nobody is ever at work there).
    bool look();
    bool isLooking() const { return m_lookingAtFolder || m_lookingAtSource || !m_marked; }
    // How many rounds of looks have ended: a look at the folder, with the
    // look at the source that began with it (none when one began before was
    // still under way). The second round to end after a moment began after
    // it.
    quint64 looksEnded() const { return m_looksEnded; }

private:
    void folderLooked(const QList<FolderWorkers::Worker>& workers);
    void sourceLooked(std::optional<FolderWorkers::Source> source);
    void startSourceLook();

    std::optional<FolderWorkers::Folder> m_folder;
    Told m_told;
    // Each program at work at the last look (pid and start), and how far it had got.
    QHash<QPair<qint64, quint64>, QPair<quint64, quint64>> m_seen;
    std::optional<qint64> m_source;
    // The source's process as the last look found it, and whether it has
    // been seen working on an archive since the mark.
    std::optional<FolderWorkers::Source> m_sourceSeen;
    bool m_sourceExtracts = false;
    bool m_marked = true;
    bool m_lookingAtFolder = false;
    bool m_lookingAtSource = false;
    // Whether the round of the look at the folder under way, or ended, waits for the look at the source.
    bool m_roundHasSource = false;
    bool m_roundWaitsForSource = false;
    quint64 m_looksEnded = 0;
    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
    // Last: they go first, so nothing found is told once the rest has gone.
    // The looks at /proc alone (the folder's workers, the source's mark)
    // never wait on a disk; a look at the source's files may wait for good.
    LooseThreads m_procLooks;
    LooseThreads m_sourceLooks;
};

} // namespace Platform
