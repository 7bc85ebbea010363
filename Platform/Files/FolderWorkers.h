#pragma once

#include "Platform/Files/BusyDevices.h"
#include "Platform/Files/ProcessFileReads.h"
#include "Platform/Files/ThreadRuns.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <optional>
#include <sys/types.h>

namespace Platform {

// Which programs are at work for one drop in the folder that receives it,
// and how far each has got. An archive manager extracts the members dragged
// out of it by running a program (tar, 7-Zip, unzip) until every one is
// out, and that program writes nothing for as long as it decodes a member
// between two it was asked for: while it runs, the set is not finished,
// however quiet the folder.
//
// A process counts only when it can be at work for this drop: it is this
// user's, and it started once the folder was made (the folder is fresh and
// private, so no program knew its name before; one started in the same
// clock tick is counted, rather than an extractor missed). Of those, one
// counts that writes into the folder, as the kernel resolves it:
//  - it has a file in the folder, at any depth, open to write (every
//    extractor holds the member it writes);
//  - it was told the folder, or a folder in it, as where to write, in the
//    way its kind of program is told (tar's "-C DIR", 7-Zip's "-oDIR",
//    unzip's "-d DIR"), resolved from its own working folder, so a relative
//    path, a link or "./" lead where they lead for it;
//  - its working folder lies in the folder (bsdtar goes there for its
//    "-C"; an extractor may be started there).
// A program that names the folder as something to read ("ls -R FOLDER"),
// names another path that ends the same, or was at work there before the
// folder was made (a shell, an editor) is none.
struct FolderWorkers {
    // What a look needs of the receiving folder.
    struct Folder {
        QByteArray path;        // as the kernel names it, links resolved
        quint64 madeTick = 0;   // when it was made, on the boot clock (ProcessStat)
        uid_t user = 0;
        pid_t self = 0;         // this program, never at work for a drop it receives
    };
    // A process at work, and how far it has got: reading its archive (or
    // what a decompressor hands it), or computing.
    struct Worker {
        qint64 pid = 0;
        quint64 startTick = 0;
        quint64 readBytes = 0;       // every byte it has read so far ("rchar")
        quint64 processorTicks = 0;  // in user and kernel mode
    };

    // The folder at the path, made (or first watched) now; none when it
    // cannot be opened.
    static std::optional<Folder> madeNow(const QString& path);
    // Every process at work in the folder now. Reads /proc: a process ended
    // in the meantime is none. `stop` ends the look early (with what it has
    // found so far).
    static QList<Worker> look(const Folder& folder, const std::atomic_bool& stop);
    // The program a drop comes from, which may extract inside itself
    // (file-roller decodes a .tar.xz with libarchive, running no tar): the
    // files it holds open to read outside the folder, how far it has read
    // into each, which of them are archives, and the processor time it has
    // used. The program itself runs before and after the drop, waiting on
    // timers, the X server or the network, computing for its windows, none
    // of which is work for the drop: only an archive it opens, or reads on
    // in, tells that it extracts (FolderWorkersWatch).
    struct Source {
        qint64 pid = 0;
        quint64 startTick = 0;
        ProcessFileReads::Places reading;
        quint64 processorTicks = 0;  // every thread's, in user and kernel mode
        ThreadRuns runs;
        // Of the files it holds open, those told apart so far: whether each is an archive.
        QHash<ProcessFileReads::OpenFile, bool> archive;
        // Those due to be told apart and left for a later look, as another
        // look was reading from their disk or share (BusyDevices): where
        // each stood at the look before they were due (none: not open then).
        QHash<ProcessFileReads::OpenFile, std::optional<qint64>> putOff;

        QSet<ProcessFileReads::OpenFile> archives() const;
        // Where each file stood as last judged: where it stands, but a file
        // put off where it stood before it was due, so that what it did
        // meanwhile is judged once it is told apart.
        ProcessFileReads::Places judged() const;
    };
    // The source's process when it is this user's (and not this program);
    // none once it has ended. Of the files it holds, those it opened since
    // the look `before` (at the same process), or read on in since, or put
    // off then, are read to tell whether they are archives; one told apart
    // before keeps what it was found to be; the others stay untold (all of
    // them, with no look before: a mark of where it stands, its files
    // unread). Only its folder of /proc is read for the mark; a file it
    // holds is read only to be told apart, and may hold the look for as
    // long as its disk or share takes (for ever, when a share's server
    // stopped answering), unless another look holds its device in `busy`
    // (shared by every look that may run at once; none: no other does):
    // then it is put off.
    static std::optional<Source> source(const Folder& folder, qint64 pid, const std::optional<Source>& before = {},
                                        BusyDevices* busy = nullptr);
};

} // namespace Platform
