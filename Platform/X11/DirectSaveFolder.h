#pragma once

#include "Platform/Time/Scheduler.h"
#include "Platform/X11/DirectSaveTake.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace Platform {
class FolderArrivals;
class FolderWorkersWatch;
}

namespace Platform::X11 {

// The receiving folder of one receipt of a direct save, and the rules that
// decide when what the source saved there is all it saves, and what of it is
// handed over.
//
// Only regular files and folders inside the folder, with no file that has
// another name elsewhere, count; nothing outside the folder is ever written.
// The folder is one receipt's alone, so everything the source finishes there
// is handed over: the file at the place named and whatever else it wrote
// beside it (an archive manager writes every member dragged together there,
// files and folders). The folder is watched from the start, so a file counts
// once it has been written whole (closed after writing, and not written to
// since, or found by reading with nobody having it open to write), and a
// folder (one dragged out of an archive) once it holds files and every one
// has; a folder with no file in it never counts, nor one whose files lie
// past the longest path the system can name, which is refused in words
// that say so. The files are taken only once the source has stopped
// writing: nothing is being written there, nothing has been for a moment
// (settleSeconds), every folder that came has been read, and no program at
// work for the drop in the folder (FolderWorkers: an extractor such as tar
// or 7-Zip, which writes nothing for as long as it decodes a member between
// two it was asked for) runs there any more, as a look begun after the
// folder's last change shows. While the receipt waits, those programs are
// looked at once a second, off the event loop; one that read or computed
// since the look before made headway, as a file that grew did. A temporary
// file renamed to the real name is taken under that name, and a file made
// empty and written after only once written. A hidden or partial name, an
// empty file, or a file open (to read, or to write again: the kernel tells
// which only at its close) may yet be renamed or written: it is taken only
// when nothing has been written in the folder for far longer
// (doubtSeconds), or at the limit, and only when nothing else is there.
// Whoever merely reads a file there (a scanner, an indexer, the source
// reading back what it wrote) changes nothing. When more happens in the
// folder than the kernel can tell, what the folder holds is read from it
// instead, and taken only once nothing has been written in it for a moment:
// all of what the source saved, never part of it. At the limit, what is
// there is taken, unless part of the set is still coming: then none of it,
// in words that say whether the program extracting it stopped making
// progress. The source's own process, when known, is looked at from the
// start, once a second, before its answer as after: what it does on an
// archive is headway (it may extract inside itself, FolderWorkersWatch),
// though it never holds the set open. What is there is looked over to be
// handed over a part of a frame at a time (DirectSaveTake), so however many
// files came, the event loop goes on; a change meanwhile ends a look made
// on a quiet folder, and the next quiet starts another. Once the receipt is
// given up the folder is swept by others (FolderSweeps); this watch is done
// with.
class DirectSaveFolder {
public:
    // How long the folder stays quiet before what a source wrote after its
    // answer is taken: long enough for a source's next step after closing a
    // file (renaming it to its real name, opening it again to write, setting
    // its times) even on a busy machine, short enough to go unnoticed.
    static constexpr double settleSeconds = 1.0;
    // How long the folder stays quiet before a hidden or partial name or an
    // empty file is taken as what the source ended with: a source that syncs
    // before it renames, or a busy machine or slow disk, holds its next step
    // back for seconds; well within the 30 s the drop waits for its file, so
    // a source that truly saved an empty file or only a hidden name still
    // hands it over.
    static constexpr double doubtSeconds = 5.0;

    struct Told {
        // Once: the files the source saved, or why none is handed over.
        std::function<void(const QList<QUrl>& files, const QString& why)> ended;
        // The source made headway: a file in the folder grew, or a program
        // at work for the drop there read or computed.
        std::function<void()> headway;
        // Where the source stands is marked: it may be asked now (isMarked()).
        std::function<void()> marked;
    };

    // Watches the folder from now on, so every write there is seen; and the
    // source's process, when known, from now on.
    DirectSaveFolder(const QString& folder, Scheduler* scheduler, Told told, std::optional<qint64> source = std::nullopt);
    ~DirectSaveFolder();
    DirectSaveFolder(const DirectSaveFolder&) = delete;
    DirectSaveFolder& operator=(const DirectSaveFolder&) = delete;

    // The source said it saved ("S"): what it wrote before is taken now when
    // it has stopped writing a moment ago (true, and ended was told); else
    // false, and the folder waits for what it writes from here on (wait()).
    // A great many files are looked over on the next turns (false): what
    // the look ends with is taken then.
    bool saved();
    // Waits, on the scheduler, until the source has stopped writing.
    void wait();
    // The source went quiet for the receipt's limit: what it ended with, or why none.
    void limitPassed();
    // Reads what the kernel told so far, a part of a frame's worth.
    void drain();
    // Whether folders that came, the kernel's news of what came, or what is
    // there to be handed over, are still being read: until they are, the
    // quiet wait does not end.
    bool isReading() const;
    // Whether a look at the programs at work in the folder is under way:
    // what it finds may end the wait.
    bool isLooking() const;
    // How many rounds of looks at them (and at the source) have ended so far.
    quint64 looksEnded() const;
    // Whether the source's process, when known, is marked where it stands
    // before it is asked (or it has ended): until then it is not asked.
    bool isMarked() const;
    // No more is taken; waits stop, and the folder's watch is given back.
    void stop();

private:
    // What follows a look over what is there that takes nothing.
    enum class Then {
        waitOn,   // at the answer: the folder is waited on
        doubt,    // at a settle: what may yet be written is waited for, or taken after a long quiet
        nothing,  // after a long quiet: the next change starts the wait again
        limit,    // at the limit: it never came
        missing,  // at the answer, with no watch: it is not there
    };
    // Looks over what is there as the taking says, from now on, a part of a
    // frame a turn: the receipt ends with the files or with why none counts,
    // or `then` follows. Whether the receipt ended in this call.
    bool take(DirectSaveTake::Taking taking, bool refuseLinked, Then then);
    void takeOn();
    void nothingTaken();
    void dropTake();
    // Whether part of the set is still coming: a file being written, a folder
    // not read to its end, or the program that writes them still at work.
    bool isUnderWay() const;
    void changed();
    void armSettle(double seconds);
    void settled();
    // The programs at work are looked at once a second while the receipt
    // waits, and at once when a choice waits for a look begun after the
    // folder's last change.
    void armLook();
    void lookNow();
    void looked(bool atWork, bool headway);
    void sourceLooked(bool headway);
    void marked();
    void end(const QList<QUrl>& files, const QString& why);

    QString m_folder;
    Scheduler* m_scheduler;
    Told m_told;
    std::unique_ptr<FolderArrivals> m_arrivals;
    std::unique_ptr<FolderWorkersWatch> m_workers;
    bool m_waiting = false;
    bool m_over = false;
    Scheduler::Ticket m_settle = 0;
    double m_settleDue = 0;   // when the settle timer runs, on the scheduler's clock
    double m_lastChange = 0;  // the last write in the folder, on the scheduler's clock
    quint64 m_changes = 0;    // writes in the folder heard of so far
    Scheduler::Ticket m_look = 0;
    quint64 m_lookBegun = 0;    // m_changes when the look under way began
    std::optional<quint64> m_lastLook;  // and when the last look that ended began
    bool m_atWork = false;      // what the last look that ended found
    bool m_choiceWaits = false; // a choice waits for a look begun after the folder's last change
    // The look over what is there under way, and what follows it.
    std::unique_ptr<DirectSaveTake> m_take;
    DirectSaveTake::Taking m_taking = DirectSaveTake::Taking::none;
    Then m_then = Then::waitOn;
    std::unique_ptr<QTimer> m_takeNext;
    bool m_settleWaits = false;  // a settle came while it looked
};

} // namespace Platform::X11
