#include "Platform/X11/DirectSaveExchange.h"

#include "Platform/Files/FileCopy.h"
#include "Platform/Files/FolderArrivals.h"
#include "Platform/Files/FolderWorkers.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/PieceWriter.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Pasteboard/PromisedName.h"
#include "Platform/X11/XcbAtoms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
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

struct ReceivedEntry {
    bool regular = false;  // a regular file, not a link to one
    bool folder = false;   // a folder, not a link to one
    bool linked = false;   // a regular file with more than one name
};

ReceivedEntry lookAtEntry(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {S_ISREG(st.st_mode), S_ISDIR(st.st_mode), S_ISREG(st.st_mode) && st.st_nlink > 1};
}

// Every regular file in the tree of that name in the receiving folder, with
// the descriptor of the folder it lies in, its name there and what the
// system says of it; never through a link.
void eachFileBelow(const QString& folder, const QString& name,
                   const std::function<void(int, const QByteArray&, const struct stat&)>& each)
{
    const OpenFolder receiving = OpenFolder::path(QFile::encodeName(folder));
    if (!receiving.isOpen())
        return;
    // A folder in it that cannot be listed ends the walk: what was not seen is not told.
    const FileCopy::Failure ended = FileCopy::walk(
        {receiving.fd(), QFile::encodeName(name), QFile::encodeName(QDir(folder).filePath(name))},
        [&](int in, const struct stat&, const QByteArray& entry, const QByteArray&, const struct stat& st) {
            if (S_ISREG(st.st_mode))
                each(in, entry, st);
            return 0;
        });
    Q_UNUSED(ended);
}

// A file in the folder that has another name elsewhere could be any file of
// the user's: its name in our folder is removed (the file itself stays). In
// a folder that came, a file may have several names inside it (an archive
// keeps hard links), but none outside.
bool refuseLinked(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    const ReceivedEntry entry = lookAtEntry(path);
    if (entry.linked) {
        ::unlink(QFile::encodeName(path).constData());
        return true;
    }
    if (!entry.folder)
        return false;
    QHash<QPair<dev_t, ino_t>, nlink_t> inside;
    eachFileBelow(folder, name, [&](int, const QByteArray&, const struct stat& st) {
        if (st.st_nlink > 1)
            ++inside[{st.st_dev, st.st_ino}];
    });
    bool linked = false;
    eachFileBelow(folder, name, [&](int fd, const QByteArray& file, const struct stat& st) {
        if (st.st_nlink > 1 && inside.value({st.st_dev, st.st_ino}) < st.st_nlink) {
            ::unlinkat(fd, file.constData(), 0);
            linked = true;
        }
    });
    return linked;
}

// Whether a folder in the receiving folder holds no file at all, at any depth.
bool holdsNoFile(const QString& folder, const QString& name)
{
    bool any = false;
    eachFileBelow(folder, name, [&](int, const QByteArray&, const struct stat&) { any = true; });
    return !any;
}

QString linkedFileWords()
{
    return QStringLiteral("The program handed over a file that also has another name elsewhere on the disk, "
                          "so it was not taken.");
}

QString unreadableAnswer() { return QStringLiteral("The program's answer could not be read."); }

QString tooDeepWords()
{
    return QStringLiteral("The program saved a folder nested too deeply to be taken: its innermost files lie past "
                          "the longest path the system can name.");
}

QString partWords()
{
    return QStringLiteral("Only part of the files came: the program did not finish saving them in time.");
}

// What is left of a wait once its timer has run, at least a millisecond: a
// timer that ran a hair early (its clock's rounding) then still moves on
// rather than running again at the same moment.
double leftOf(double wait, double passed) { return std::max(wait - passed, 0.001); }

} // namespace

DirectSaveExchange::DirectSaveExchange(Ask ask, Told told) : m_ask(std::move(ask)), m_told(std::move(told)) {}

DirectSaveExchange::~DirectSaveExchange()
{
    if (!m_over)
        abandon();
    // Its thread ends before the watch and the window go.
    m_writer.reset();
    if (m_requestor != XCB_WINDOW_NONE) {
        xcb_destroy_window(m_ask.connection, m_requestor);
        xcb_flush(m_ask.connection);
    }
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
    // over are: a large file takes a while to extract.
    m_arrivals = std::make_unique<FolderArrivals>(
        m_ask.folder, FolderArrivals::Told{[this] { folderChanged(); }, [this] { grewInFolder(); }});
    if (!m_arrivals->isWatching())
        m_arrivals.reset();

    m_requestor = xcb_generate_id(m_ask.connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_ask.connection, XCB_COPY_FROM_PARENT, m_requestor, m_ask.root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);

    // Where the file goes, for the source to write it.
    const QByteArray where = QUrl::fromLocalFile(m_path).toEncoded();
    xcb_change_property(m_ask.connection, XCB_PROP_MODE_REPLACE, m_ask.source, atom("XdndDirectSave0"),
                        atom("text/plain"), 8, uint32_t(where.size()), where.constData());
    convert(atom("XdndDirectSave0"));
    m_asked = m_ask.scheduler->clock().seconds();
    m_lastHeard = m_asked;
    armLimit(std::min(m_ask.limit, m_ask.longest));
}

void DirectSaveExchange::convert(xcb_atom_t target)
{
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
    if (m_stage != Stage::asking && m_stage != Stage::fetchingData)
        return;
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
    } else if (bytes == "E") {
        // The source could not write there: it hands over the bytes instead.
        m_stage = Stage::fetchingData;
        writeHandedOver();
        convert(atom("application/octet-stream"));
    } else {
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
        fail(QStringLiteral("The file could not be written: %1").arg(PlainReason::of(error)));
    });
}

void DirectSaveExchange::saved()
{
    if (!m_arrivals) {
        // Without a watch, whatever is there when the source says it saved.
        const QStringList names = QDir(m_ask.folder)
                                      .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden |
                                                     QDir::System,
                                                 QDir::Name);
        if (!takeFiles(names, Taking::whatever))
            fail(QStringLiteral("The program said it saved the file, but it is not there."));
        return;
    }
    // What the kernel told before the answer came: a source that writes
    // first and then answers has written its files whole by now, and taken
    // at once when it has stopped writing a moment ago; one that answers
    // first and writes on is waited for. Unless more came than the kernel
    // could tell: what was read from the folder instead is taken only once
    // nothing has been written in it for a moment.
    m_arrivals->drain();
    const double quiet = m_ask.scheduler->clock().seconds() - m_lastChange;
    if (!m_arrivals->overflowed() && quiet >= settleSeconds && !m_arrivals->isReading() &&
        !FolderWorkers::any(m_ask.folder) && takeFiles(m_arrivals->written(), Taking::finished))
        return;
    // A file that already has another name is not one being written.
    bool linked = false;
    const QDir folder(m_ask.folder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        linked = refuseLinked(m_ask.folder, name) || linked;
    if (linked) {
        fail(linkedFileWords());
        return;
    }
    // The file is not written yet, or not to the end: the source writes once
    // the drop has ended (an archive manager extracts then). The drop is let
    // go and the folder, ours alone, watched until it has stayed quiet.
    m_stage = Stage::awaitingFile;
    if (!m_arrivals->written().isEmpty() || m_arrivals->isWriting()) {
        if (m_arrivals->overflowed())
            m_lastChange = m_ask.scheduler->clock().seconds();
        armSettle(leftOf(settleSeconds, m_ask.scheduler->clock().seconds() - m_lastChange));
    }
    if (const auto released = std::move(m_told.released))
        released();
}

bool DirectSaveExchange::isInterim(const QString& name)
{
    if (name.startsWith(u'.') || name.endsWith(u'~'))
        return true;
    static const QStringList interim{QStringLiteral("part"), QStringLiteral("partial"), QStringLiteral("crdownload"),
                                     QStringLiteral("download"), QStringLiteral("tmp"), QStringLiteral("temp")};
    return interim.contains(QFileInfo(name).suffix().toLower());
}

bool DirectSaveExchange::takeFiles(const QStringList& names, Taking taking)
{
    const QDir folder(m_ask.folder);
    // Regular files and folders still there, each file with no other name.
    QStringList present;
    bool linked = false;
    for (const QString& name : names) {
        // A folder with no file in it is none the source saved (another
        // program may make and remove one there).
        const ReceivedEntry entry = lookAtEntry(folder.filePath(name));
        if (!entry.regular && !(entry.folder && !holdsNoFile(m_ask.folder, name)))
            continue;
        if (refuseLinked(m_ask.folder, name)) {
            linked = true;
            continue;
        }
        present.append(name);
    }
    // Every file the source wrote, at the place we named and beside it (the
    // folder is this receipt's alone), leaving out hidden and partial names
    // unless nothing else is there after a long quiet.
    QStringList chosen;
    for (const QString& name : std::as_const(present))
        if (!isInterim(name))
            chosen.append(name);
    if (chosen.isEmpty() && taking == Taking::whatever)
        chosen = present;
    // An empty file may be one made first and written after; one open may
    // be being written (whether an open was to write is told at its close);
    // a file still being written means the source has not finished the set.
    const auto doubtful = [&](const QString& name) {
        return QFileInfo(folder.filePath(name)).size() == 0 || (m_arrivals && m_arrivals->isOpen(name));
    };
    if (taking == Taking::finished && ((m_arrivals && (m_arrivals->isWriting() || m_arrivals->isReading())) ||
                                       std::any_of(chosen.begin(), chosen.end(), doubtful)))
        chosen.clear();
    std::sort(chosen.begin(), chosen.end());
    if (!chosen.isEmpty()) {
        QList<QUrl> taken;
        for (const QString& name : std::as_const(chosen))
            taken.append(QUrl::fromLocalFile(folder.filePath(name)));
        end(taken, QString());
        return true;
    }
    if (linked) {
        fail(linkedFileWords());
        return true;
    }
    return false;
}

void DirectSaveExchange::folderChanged()
{
    if (m_over)
        return;
    m_lastChange = m_ask.scheduler->clock().seconds();
    if (m_stage != Stage::awaitingFile)
        return;
    // The settle timer, once armed, runs on until the folder has been quiet
    // long enough; one armed for the long wait of a doubtful file is brought
    // forward, as what the change made may be finished.
    if (m_settle != 0 && m_settleDue > m_lastChange + settleSeconds) {
        m_ask.scheduler->cancel(m_settle);
        m_settle = 0;
    }
    if (m_settle == 0)
        armSettle(settleSeconds);
}

void DirectSaveExchange::armSettle(double seconds)
{
    m_settleDue = m_ask.scheduler->clock().seconds() + seconds;
    m_settle = m_ask.scheduler->after(seconds, [this] {
        m_settle = 0;
        settled();
    });
}

void DirectSaveExchange::settled()
{
    if (m_over || m_stage != Stage::awaitingFile)
        return;
    // What the kernel has told since counts too: a rename just done is seen.
    m_arrivals->drain();
    if (m_over)
        return;
    const double quiet = m_ask.scheduler->clock().seconds() - m_lastChange;
    if (quiet < settleSeconds) {
        if (m_settle == 0)
            armSettle(leftOf(settleSeconds, quiet));
        return;
    }
    // Folders that came are still being read: the end of the reading is a
    // change, which starts the wait again.
    if (m_arrivals->isReading())
        return;
    if (!m_arrivals->tooDeep().isEmpty()) {
        fail(tooDeepWords());
        return;
    }
    // The program that writes the set is still at work for it (an extractor
    // decoding a member it skips, however long it writes nothing): looked
    // at again a moment later.
    if (FolderWorkers::any(m_ask.folder)) {
        if (m_settle == 0)
            armSettle(settleSeconds);
        return;
    }
    if (takeFiles(m_arrivals->written(), Taking::finished))
        return;
    // A file still being written: the source goes on, and its next change
    // starts the wait again (the limit ends one gone quiet for good).
    if (m_arrivals->isWriting())
        return;
    // What is there (a hidden or partial name, an empty file) may yet be
    // renamed or written: it is taken only once the folder has stayed quiet
    // far longer. Nothing there at all: the next change starts the wait again.
    if (quiet >= doubtSeconds)
        takeFiles(m_arrivals->written(), Taking::whatever);
    else if (!m_arrivals->written().isEmpty() && m_settle == 0)
        armSettle(leftOf(doubtSeconds, quiet));
}

void DirectSaveExchange::heard()
{
    if (m_over)
        return;
    m_lastHeard = m_ask.scheduler->clock().seconds();
    if (m_told.headway)
        m_told.headway();
}

void DirectSaveExchange::grewInFolder()
{
    // What the source hands over is written there by us, and counted as it comes.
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
    if (m_arrivals)
        m_arrivals->drain();
    if (m_over)
        return;
    const double now = m_ask.scheduler->clock().seconds();
    const double quiet = now - m_lastHeard;
    const double lasted = now - m_asked;
    if (quiet < m_ask.limit && lasted < m_ask.longest) {
        armLimit(std::min(leftOf(m_ask.limit, quiet), leftOf(m_ask.longest, lasted)));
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
        // What the source ended with, doubtful or not, rather than nothing;
        // but never a part of the set as if it were all of it: while a file
        // is still being written, a folder not read to its end, or the
        // program that writes them still at work, what is there is a part.
        m_arrivals->drain();
        if (m_over)
            break;
        if (!m_arrivals->tooDeep().isEmpty())
            fail(tooDeepWords());
        else if (!m_arrivals->written().isEmpty() && (m_arrivals->isWriting() || m_arrivals->isReading() ||
                                                      FolderWorkers::any(m_ask.folder)))
            fail(partWords());
        else if (!takeFiles(m_arrivals->written(), Taking::whatever))
            fail(QStringLiteral("The program said it saved the file, but it never came."));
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
    // Over before the folder is cleaned: a file the clean-up still hears of
    // (one written at this very moment) is removed, never handed over first.
    markOver(true);
    // The writer stops and removes what it wrote before the folder is cleaned.
    m_writer.reset();
    clean();
    tell({QUrl()}, why);
}

void DirectSaveExchange::clean()
{
    if (m_arrivals) {
        m_arrivals->drain();
        const QDir folder(m_ask.folder);
        for (const QString& name : m_arrivals->appeared()) {
            const QString path = folder.filePath(name);
            // Through the folders' descriptors: the source may still change the tree.
            Leftover::remove(path);
        }
    }
    // The folder goes only once nothing else is in it.
    ::rmdir(QFile::encodeName(m_ask.folder).constData());
}

void DirectSaveExchange::fail(const QString& why) { end({QUrl()}, why); }

void DirectSaveExchange::end(const QList<QUrl>& files, const QString& why)
{
    if (m_over)
        return;
    markOver(!why.isEmpty());
    tell(files, why);
}

void DirectSaveExchange::markOver(bool failed)
{
    m_over = true;
    m_stage = Stage::over;
    // What was handed over goes when the file did not come of it.
    if (m_writer && failed)
        m_writer->discard();
    for (Scheduler::Ticket* ticket : {&m_limit, &m_settle}) {
        if (*ticket != 0) {
            m_ask.scheduler->cancel(*ticket);
            *ticket = 0;
        }
    }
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
