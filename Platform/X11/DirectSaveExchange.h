#pragma once

#include "Platform/Pasteboard/PromiseReceiver.h"
#include "Platform/X11/DirectSaveFolder.h"
#include "Platform/Time/Scheduler.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

class QTimer;

namespace Platform {
class FolderSweeps;
class PieceWriter;
}

namespace Platform::X11 {

// One receipt of a file promised through direct save. The source's window
// carries the name it proposes; we write where the file should go (a file URL
// inside the receiving folder) into that property and ask the drag's
// selection for "XdndDirectSave0". The source answers "S" when it saved the
// file there, "F" when it could not save it there and we should take the
// bytes as "application/octet-stream" and write the file ourselves (as
// Chromium always answers), or "E" when it failed and has said so itself.
// Only the answer to what was asked last is taken, once, and the file's data
// only as the type it was asked for; the file written of it is handed over
// only while it is that file (PieceWriter).
//
// What the source saves into the folder, and when it is all of it, the
// receiving folder decides (DirectSaveFolder). Some sources (archive
// managers) answer "S" first and write the file only once the drop has
// ended: then the drop is let go (released) and the folder watched until
// the source has stopped. Bytes handed over, in pieces or in one property
// however big, are read a part at a time across turns of the event loop and
// written off this thread as they come. The time limit counts from the ask
// or from the source's last headway: bytes handed over, or written into the
// folder (a file there grew), or read or computed by the program it runs to
// extract them into the folder (an extractor decoding a member between two
// it writes, however long), or done by the source's own process
// (WindowProcess) on an archive: an archive manager that extracts inside
// itself reads into its archive, and then decodes, reading on or computing
// in earnest, until every member is out (FolderWorkersWatch); whatever
// else that program does, waiting on timers, the X server or the network,
// reading its own files, idling with an archive open or drawing its
// windows, is no headway, so one
// that keeps the drop waiting and saves nothing is given up at the limit; nothing else in the
// folder moves it, and no
// receipt lasts longer than PromiseReceiver::longestSeconds from the ask;
// whoever asked hears of each headway. Waits on the event loop, never
// blocking it; the reader is called once per file that came, or once with
// why none did. A receipt given up (failed, or abandoned) leaves nothing
// behind: what came of it is removed, and whatever the source still writes
// into the folder is removed as it comes, for PromiseReceiver::longestSeconds
// after (or until the exchange goes); then the folder goes too. That sweep
// is the sweeps' (FolderSweeps, shared by every receipt of the program), so
// a receipt given up holds nothing of the kernel's of its own: its watch,
// its looks and its window go on the next turn.
class DirectSaveExchange {
public:
    // Most bytes a source may hand over as the file.
    static constexpr qint64 mostBytes = qint64(1) << 31;
    // Bytes taken from the source and not yet written: the next part waits
    // at the X server until fewer are.
    static constexpr qint64 heldBytes = qint64(8) << 20;
    // How long the folder stays quiet before what the source wrote is taken,
    // and before a doubtful name is (DirectSaveFolder).
    static constexpr double settleSeconds = DirectSaveFolder::settleSeconds;
    static constexpr double doubtSeconds = DirectSaveFolder::doubtSeconds;

    struct Ask {
        xcb_connection_t* connection = nullptr;
        xcb_window_t root = XCB_WINDOW_NONE;
        xcb_atom_t selection = XCB_ATOM_NONE;
        xcb_window_t source = XCB_WINDOW_NONE;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        QString folder;        // the receiving folder's path
        QByteArray proposed;   // the name as the source proposed it
        double limit = 30.0;   // seconds the source may go without headway
        double longest = PromiseReceiver::longestSeconds;  // seconds the receipt may last at most
        qint64 most = mostBytes;  // bytes the source may hand over at most
        Scheduler* scheduler = &Scheduler::system();  // the limit's timer, on this thread
        // Keeps the folder empty once the receipt is given up (none: sweeps of its own).
        FolderSweeps* sweeps = nullptr;
    };
    struct Told {
        PromiseReceiver::Reader reader;
        // Each time the source hands over bytes, writes into the folder, or
        // works on its archive, or its extractor reads or computes.
        PromiseReceiver::Headway headway;
        // The source said it saves the file once the drop has ended: the
        // drop may end now, though the file is still coming.
        std::function<void()> released;
        // Once when the receipt is over, after the reader: whether the file came.
        std::function<void(bool arrived)> ended;
        // Once the receipt is over and, when it was given up, its folder
        // swept to the end: the exchange has nothing more to do.
        std::function<void()> spent;
    };

    DirectSaveExchange(Ask ask, Told told);
    // A receipt still under way is abandoned.
    ~DirectSaveExchange();
    DirectSaveExchange(const DirectSaveExchange&) = delete;
    DirectSaveExchange& operator=(const DirectSaveExchange&) = delete;

    // Sends the ask, once the source's process (when the X server tells it)
    // is marked where it stands, on a thread of its own; a name that is no
    // plain file name ends the receipt at once.
    void start();
    // The window the answers come to.
    xcb_window_t requestor() const { return m_requestor; }
    // An event for our requestor (a selection answer or a piece of a long one).
    void handle(const xcb_generic_event_t* event);
    bool isOver() const { return m_over; }
    // Whether the source has been asked: at once when its process is not
    // known, else once it is marked.
    bool isAsked() const { return m_askSent; }
    // Whether the receipt was given up and what the source still writes into
    // its folder is being removed.
    bool isSweeping() const { return m_sweeping; }
    // The source's process, when the X server told it: its reading on in a
    // file it holds open is headway.
    std::optional<qint64> sourceProcess() const { return m_sourceProcess; }
    // Bytes of the file the source has handed over so far.
    qint64 handedOver() const { return m_handedOver; }
    // Whether folders the source saved into the receiving folder, or the
    // kernel's news of what it saved, are still being read (a part at a
    // time, across turns of the event loop): until they are, the receipt
    // has not taken in what came.
    bool isReadingFolder() const { return m_folder && m_folder->isReading(); }
    // Whether the programs at work in the receiving folder are being looked
    // at: what the look finds may end the receipt, or be headway.
    bool isLooking() const;
    // How many of those looks (and looks at the source) have ended so far.
    quint64 looksEnded() const;
    // Ends a receipt still under way: the reader hears why (stopped() unless
    // told), and it is given up.
    void abandon(const QString& why = stopped());
    // Why a receipt ends when receiving stops before its file came.
    static QString stopped() { return QStringLiteral("Receiving stopped before the file came."); }

    // The proposed name as a file name inside the folder, or empty when it
    // is none: a slash, "." or "..", or nothing at all. Overlong names are
    // shortened, their extension kept.
    static QString fileName(const QByteArray& proposed);

private:
    enum class Stage { asking, fetchingData, awaitingFile, over };

    // Tells the source where to write and asks it to, once.
    void ask();
    void convert(xcb_atom_t target);
    void selectionAnswered(const xcb_selection_notify_event_t* notify);
    // Reads the next part of the property that holds the answer or the
    // file's data (all of it, or a piece), when there is room for it; on
    // the next turn of the event loop.
    void readSoon();
    void readOn();
    void piecesEnded();
    void answered(const QByteArray& bytes);
    void writeHandedOver();
    void saved();
    void heard();
    // A file in the folder grew, the program extracting into it read or
    // computed, or the source worked on its archive.
    void madeHeadwayInFolder();
    void armLimit(double seconds);
    void limitPassed();
    void fail(const QString& why);
    void end(const QList<QUrl>& files, const QString& why);
    // The receipt is over: no more is taken, the limit stops, and what was
    // handed over is given up when it failed.
    void markOver(bool failed);
    // The reader hears of the files, or why none came; then whoever waits for the end.
    void tell(const QList<QUrl>& files, const QString& why);
    // What came of a receipt given up is removed, and what still comes, until the sweep ends.
    void giveUp();
    void endSweep();
    FolderSweeps& sweeps();
    // What a receipt over needs no more goes, on the next turn: it may be
    // over inside a call of its folder's own.
    void letGoSoon();
    void letGo();
    // Whoever keeps the exchange hears it has nothing more to do.
    void spend();
    xcb_atom_t atom(const QByteArray& name) const;

    Ask m_ask;
    Told m_told;
    QString m_path;
    xcb_window_t m_requestor = XCB_WINDOW_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    xcb_atom_t m_data = XCB_ATOM_NONE;     // the type the file's data is asked as
    xcb_atom_t m_awaited = XCB_ATOM_NONE;  // the target whose answer is awaited; none once it came
    Stage m_stage = Stage::asking;
    bool m_askSent = false;
    bool m_incremental = false;
    bool m_pieceWaiting = false;  // the property holds what is not read yet
    quint32 m_offset = 0;         // where its next part starts
    std::unique_ptr<QTimer> m_nextPart;
    bool m_over = false;
    QByteArray m_answer;   // a long answer to the ask, gathered
    qint64 m_handedOver = 0;
    std::unique_ptr<DirectSaveFolder> m_folder;
    std::unique_ptr<PieceWriter> m_writer;
    Scheduler::Ticket m_limit = 0;
    Scheduler::Ticket m_sweepEnd = 0;
    bool m_sweeping = false;
    std::unique_ptr<FolderSweeps> m_ownSweeps;
    std::unique_ptr<QTimer> m_letGo;
    quint64 m_looksEnded = 0;  // the folder's looks, once it has gone
    std::optional<qint64> m_sourceProcess;
    double m_asked = 0;       // the ask, on the scheduler's clock
    double m_lastHeard = 0;   // the ask, or the last bytes the source handed over or wrote, on the scheduler's clock
};

} // namespace Platform::X11
