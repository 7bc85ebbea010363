#include "Platform/X11/DirectSaveExchange.h"

#include "Platform/Files/FolderSweeps.h"
#include "Platform/Files/PieceWriter.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Pasteboard/PromisedName.h"
#include "Platform/X11/DirectSaveFolder.h"
#include "Platform/X11/WindowProcess.h"
#include "Platform/X11/XcbAtoms.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <unistd.h>

namespace Platform::X11 {
namespace {

// The longest answer to the ask we read: it is one letter.
constexpr quint32 kLongestAnswer = 4096;
// The most of the file's data read from the X server at a time, however big
// the property a source filled: 256 KiB holds the thread a few milliseconds
// (a whole 64 MiB property held it for seconds; 1 MiB parts, tens of
// milliseconds on a busy machine). X counts a property's offsets in 32-bit
// units, so this is a multiple of 4.
constexpr quint32 kPartBytes = quint32(256) << 10;

struct Part {
    bool read = false;
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray bytes;
    quint32 after = 0;  // bytes of the property beyond this part
};

// Reads at most the given bytes of a property of ours, from the byte offset
// (a multiple of 4). With its last part read the server deletes the
// property, which tells a source that hands over in pieces to send the next.
Part readPart(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, quint32 offset, quint32 most)
{
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, offset / 4, most / 4), &error);
    std::free(error);
    if (!reply)
        return {};
    Part part;
    part.read = true;
    part.type = reply->type;
    part.after = reply->bytes_after;
    part.bytes =
        QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return part;
}

QString unreadableAnswer() { return QStringLiteral("The program's answer could not be read."); }

} // namespace

DirectSaveExchange::DirectSaveExchange(Ask ask, Told told) : m_ask(std::move(ask)), m_told(std::move(told)) {}

DirectSaveExchange::~DirectSaveExchange()
{
    if (!m_over)
        abandon();
    // A sweep still under way ends with the exchange.
    if (m_sweepEnd != 0)
        m_ask.scheduler->cancel(m_sweepEnd);
    if (m_sweeping)
        sweeps().end(m_ask.folder);
    letGo();
}

QString DirectSaveExchange::fileName(const QByteArray& proposed)
{
    const QString name = QString::fromUtf8(proposed);
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/'))
        return {};
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
    }
    // A name too long for the file system keeps its extension and loses the end of its base.
    return name.toUtf8().size() > 255 ? PromisedName::safe(name, QString()) : name;
}

xcb_atom_t DirectSaveExchange::atom(const QByteArray& name) const { return internAtom(m_ask.connection, name); }

void DirectSaveExchange::start()
{
    const QString name = fileName(m_ask.proposed);
    if (name.isEmpty()) {
        fail(QStringLiteral("The program proposed no plain file name."));
        return;
    }
    if (!QDir(m_ask.folder).exists()) {
        fail(QStringLiteral("The receiving folder is missing."));
        return;
    }
    m_path = QDir(m_ask.folder).filePath(name);
    m_property = atom("KESP_DIRECT_SAVE");
    m_incr = atom("INCR");
    m_nextPart = std::make_unique<QTimer>();
    m_nextPart->setSingleShot(true);
    m_nextPart->setInterval(0);
    QObject::connect(m_nextPart.get(), &QTimer::timeout, [this] { readOn(); });

    // Watched before the source hears where to write, so every write there
    // is seen. Bytes the source writes there are headway, as bytes it hands
    // over are: a large file takes a while to extract; and so is what the
    // program it runs to extract reads and computes, or the source itself.
    m_sourceProcess = WindowProcess::of(m_ask.connection, m_ask.source);
    m_folder = std::make_unique<DirectSaveFolder>(
        m_ask.folder, m_ask.scheduler,
        DirectSaveFolder::Told{[this](const QList<QUrl>& files, const QString& why) {
                                   if (why.isEmpty())
                                       end(files, QString());
                                   else
                                       fail(why);
                               },
                               [this] { madeHeadwayInFolder(); }, [this] { ask(); }},
        m_sourceProcess);

    m_requestor = xcb_generate_id(m_ask.connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_ask.connection, XCB_COPY_FROM_PARENT, m_requestor, m_ask.root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);

    m_asked = m_ask.scheduler->clock().seconds();
    m_lastHeard = m_asked;
    armLimit(std::min(m_ask.limit, m_ask.longest));
    // The source is asked once where it stands is marked, off this thread:
    // what it opens to answer is then what it did for the drop.
    if (m_folder->isMarked())
        ask();
}

void DirectSaveExchange::ask()
{
    if (m_over || std::exchange(m_askSent, true))
        return;
    // Where the file goes, for the source to write it.
    const QByteArray where = QUrl::fromLocalFile(m_path).toEncoded();
    xcb_change_property(m_ask.connection, XCB_PROP_MODE_REPLACE, m_ask.source, atom("XdndDirectSave0"),
                        atom("text/plain"), 8, uint32_t(where.size()), where.constData());
    convert(atom("XdndDirectSave0"));
}

void DirectSaveExchange::convert(xcb_atom_t target)
{
    m_awaited = target;
    xcb_convert_selection(m_ask.connection, m_requestor, m_ask.selection, target, m_property, m_ask.time);
    xcb_flush(m_ask.connection);
}

void DirectSaveExchange::handle(const xcb_generic_event_t* event)
{
    if (m_over)
        return;
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_SELECTION_NOTIFY) {
        selectionAnswered(reinterpret_cast<const xcb_selection_notify_event_t*>(event));
        return;
    }
    if (type == XCB_PROPERTY_NOTIFY && m_incremental) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // A new piece is up (a piece still being read takes in whatever a
        // careless source adds to it).
        if (notify->atom != m_property || notify->state != XCB_PROPERTY_NEW_VALUE || m_pieceWaiting)
            return;
        m_pieceWaiting = true;
        m_offset = 0;
        readSoon();
    }
}

void DirectSaveExchange::selectionAnswered(const xcb_selection_notify_event_t* notify)
{
    // Only the answer to what was asked last, once: a source that answers
    // again (its "F" once more, or its data a second time) is not heard.
    if (m_stage != Stage::asking && m_stage != Stage::fetchingData)
        return;
    if (m_awaited == XCB_ATOM_NONE || notify->target != m_awaited || notify->selection != m_ask.selection)
        return;
    m_awaited = XCB_ATOM_NONE;
    if (notify->property == XCB_ATOM_NONE) {
        fail(m_stage == Stage::asking ? QStringLiteral("The program refused to save the file.")
                                      : QStringLiteral("The program refused to hand over the file's data."));
        return;
    }
    m_answer.clear();
    m_incremental = false;
    m_pieceWaiting = true;
    m_offset = 0;
    readSoon();
}

void DirectSaveExchange::readSoon()
{
    // One part a turn of the event loop, however many calls come in one
    // (the writer's words come in batches), so the thread goes on between parts.
    if (m_pieceWaiting && !m_over)
        m_nextPart->start();
}

void DirectSaveExchange::readOn()
{
    if (m_over || !m_pieceWaiting)
        return;
    const bool answer = m_stage == Stage::asking;
    // The next part waits at the X server until the writer has caught up,
    // so no more of the file than that is ever held here.
    if (!answer && m_writer->waiting() >= heldBytes)
        return;
    const Part part =
        readPart(m_ask.connection, m_requestor, m_property, m_offset, answer ? kLongestAnswer : kPartBytes);
    xcb_flush(m_ask.connection);
    if (!part.read) {
        fail(unreadableAnswer());
        return;
    }
    if (m_offset == 0 && !m_incremental && part.type == m_incr) {
        // A long answer comes in pieces, each after we took the last (deleted it).
        m_incremental = true;
        m_pieceWaiting = false;
        if (part.after > 0) {
            xcb_delete_property(m_ask.connection, m_requestor, m_property);
            xcb_flush(m_ask.connection);
        }
        return;
    }
    if (m_offset == 0) {
        // A new property: its size is known before any of it is kept.
        const qint64 size = part.bytes.size() + qint64(part.after);
        if (m_incremental && size == 0) {
            m_incremental = false;
            m_pieceWaiting = false;
            piecesEnded();
            return;
        }
        if (answer && m_answer.size() + size > kLongestAnswer) {
            fail(unreadableAnswer());
            return;
        }
        if (!answer && m_handedOver + size > m_ask.most) {
            fail(QStringLiteral("The program handed over too much."));
            return;
        }
        // The file's data comes as the type it was asked for; anything else
        // (its one-letter answer again) is not the file.
        if (!answer && size > 0 && part.type != m_data) {
            fail(QStringLiteral("The program handed over something other than the file."));
            return;
        }
    }
    m_offset += quint32(part.bytes.size());
    m_pieceWaiting = part.after > 0;
    if (answer) {
        m_answer += part.bytes;
    } else if (!part.bytes.isEmpty()) {
        m_handedOver += part.bytes.size();
        heard();
        m_writer->append(part.bytes);
    }
    if (m_pieceWaiting) {
        readSoon();
        return;
    }
    if (!m_incremental)
        piecesEnded();
}

void DirectSaveExchange::piecesEnded()
{
    if (m_stage == Stage::asking) {
        answered(m_answer);
        return;
    }
    if (m_handedOver == 0) {
        fail(QStringLiteral("The program handed over no data."));
        return;
    }
    m_writer->finish();
}

void DirectSaveExchange::answered(const QByteArray& bytes)
{
    if (bytes == "S") {
        saved();
    } else if (bytes == "F") {
        // The source could not save it there (Chromium never does): it
        // hands over the bytes for us to write.
        m_stage = Stage::fetchingData;
        writeHandedOver();
        m_data = atom("application/octet-stream");
        convert(m_data);
    } else {
        // "E": the source failed and has told the user itself; there is
        // nothing to fetch.
        fail(QStringLiteral("The program failed to save the file."));
    }
}

void DirectSaveExchange::writeHandedOver()
{
    // The writer goes with the exchange, never inside one of its own signals.
    m_writer = std::make_unique<PieceWriter>(m_path);
    QObject::connect(m_writer.get(), &PieceWriter::wrote, [this] {
        heard();
        readSoon();
    });
    QObject::connect(m_writer.get(), &PieceWriter::finished, [this] { end({QUrl::fromLocalFile(m_path)}, QString()); });
    QObject::connect(m_writer.get(), &PieceWriter::failed, [this](int error) {
        fail(error == PieceWriter::notThere
                 ? QStringLiteral("Another program moved or replaced the file while it was being written.")
                 : QStringLiteral("The file could not be written: %1").arg(PlainReason::of(error)));
    });
}

void DirectSaveExchange::saved()
{
    if (m_folder->saved())
        return;
    // The file is not written yet, or not to the end: the source writes once
    // the drop has ended (an archive manager extracts then). The drop is let
    // go and the folder, ours alone, watched until the source has stopped.
    m_stage = Stage::awaitingFile;
    m_folder->wait();
    if (const auto released = std::move(m_told.released))
        released();
}

void DirectSaveExchange::heard()
{
    if (m_over)
        return;
    m_lastHeard = m_ask.scheduler->clock().seconds();
    if (m_told.headway)
        m_told.headway();
}

bool DirectSaveExchange::isLooking() const { return m_folder && m_folder->isLooking(); }

quint64 DirectSaveExchange::looksEnded() const { return m_folder ? m_folder->looksEnded() : m_looksEnded; }

void DirectSaveExchange::madeHeadwayInFolder()
{
    // A file in the folder grew, the program extracting into it read or
    // computed, or the source read on in its archive. What the source hands
    // over is written there by us, and counted as it comes.
    if (m_stage != Stage::fetchingData)
        heard();
}

void DirectSaveExchange::armLimit(double seconds)
{
    m_limit = m_ask.scheduler->after(seconds, [this] {
        m_limit = 0;
        limitPassed();
    });
}

void DirectSaveExchange::limitPassed()
{
    if (m_over)
        return;
    // Bytes the kernel has told of since count as headway.
    m_folder->drain();
    if (m_over)
        return;
    const double now = m_ask.scheduler->clock().seconds();
    const double quiet = now - m_lastHeard;
    const double lasted = now - m_asked;
    if (quiet < m_ask.limit && lasted < m_ask.longest) {
        armLimit(std::min(Scheduler::leftOf(m_ask.limit, quiet), Scheduler::leftOf(m_ask.longest, lasted)));
        return;
    }
    // Still making headway at the outer bound: whatever is there is not all of it.
    if (quiet < m_ask.limit) {
        fail(QStringLiteral("The program took too long to save the file."));
        return;
    }
    switch (m_stage) {
    case Stage::fetchingData:
        fail(QStringLiteral("The program stopped handing over the file."));
        break;
    case Stage::awaitingFile:
        m_folder->limitPassed();
        break;
    default:
        fail(QStringLiteral("The program did not answer in time."));
        break;
    }
}

void DirectSaveExchange::abandon(const QString& why)
{
    if (m_over)
        return;
    // Over before the folder is emptied: a file the sweep still hears of
    // (one written at this very moment) is removed, never handed over first.
    markOver(true);
    // The writer stops and removes what it wrote before the folder is emptied.
    m_writer.reset();
    giveUp();
    tell({QUrl()}, why);
}

void DirectSaveExchange::giveUp()
{
    if (!m_folder) {
        ::rmdir(QFile::encodeName(m_ask.folder).constData());
        spend();
        return;
    }
    // Nothing more is taken from the folder. The source may write on into
    // it: an archive manager goes on extracting the members it was asked
    // for, and makes the folder again when it is gone.
    letGoSoon();
    sweeps().sweep(m_ask.folder);
    m_sweeping = true;
    m_sweepEnd = m_ask.scheduler->after(m_ask.longest, [this] {
        m_sweepEnd = 0;
        endSweep();
    });
}

FolderSweeps& DirectSaveExchange::sweeps()
{
    if (m_ask.sweeps)
        return *m_ask.sweeps;
    if (!m_ownSweeps)
        m_ownSweeps = std::make_unique<FolderSweeps>();
    return *m_ownSweeps;
}

void DirectSaveExchange::endSweep()
{
    if (m_sweepEnd != 0) {
        m_ask.scheduler->cancel(m_sweepEnd);
        m_sweepEnd = 0;
    }
    if (m_sweeping) {
        m_sweeping = false;
        sweeps().end(m_ask.folder);
    }
    spend();
}

void DirectSaveExchange::letGoSoon()
{
    if (!m_letGo) {
        m_letGo = std::make_unique<QTimer>();
        m_letGo->setSingleShot(true);
        m_letGo->setInterval(0);
        QObject::connect(m_letGo.get(), &QTimer::timeout, [this] { letGo(); });
    }
    m_letGo->start();
}

void DirectSaveExchange::letGo()
{
    // The writer's thread ends before the watch and the window go.
    m_writer.reset();
    if (m_folder) {
        m_looksEnded = m_folder->looksEnded();
        m_folder.reset();
    }
    if (m_requestor != XCB_WINDOW_NONE) {
        xcb_destroy_window(m_ask.connection, m_requestor);
        xcb_flush(m_ask.connection);
        m_requestor = XCB_WINDOW_NONE;
    }
}

void DirectSaveExchange::spend()
{
    if (const auto spent = std::move(m_told.spent))
        spent();
}

void DirectSaveExchange::fail(const QString& why) { end({QUrl()}, why); }

void DirectSaveExchange::end(const QList<QUrl>& files, const QString& why)
{
    if (m_over)
        return;
    const bool failed = !why.isEmpty();
    markOver(failed);
    // What came of it is removed before anyone hears it failed.
    if (failed)
        giveUp();
    tell(files, why);
    if (!failed)
        spend();
}

void DirectSaveExchange::markOver(bool failed)
{
    m_over = true;
    m_stage = Stage::over;
    // What was handed over goes when the file did not come of it.
    if (m_writer && failed)
        m_writer->discard();
    if (m_limit != 0) {
        m_ask.scheduler->cancel(m_limit);
        m_limit = 0;
    }
    if (m_folder)
        m_folder->stop();
}

void DirectSaveExchange::tell(const QList<QUrl>& files, const QString& why)
{
    const PromiseReceiver::Reader reader = std::move(m_told.reader);
    const auto ended = std::move(m_told.ended);
    if (reader) {
        for (const QUrl& file : files)
            reader(file, why);
    }
    if (ended)
        ended(why.isEmpty());
}

} // namespace Platform::X11
