#include "Platform/X11/DirectSaveExchange.h"

#include "Platform/Files/NoReplace.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Pasteboard/PromisedName.h"
#include "Platform/X11/XcbAtoms.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace Platform::X11 {
namespace {

// What a source may hand over as the file's bytes when it cannot save it.
constexpr qsizetype kMostBytes = qsizetype(1) << 31;

struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray bytes;
    bool read = false;
};

// Reads and deletes a property of ours, all of it.
Property take(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1fffffff),
        nullptr);
    if (!reply)
        return {};
    Property result;
    result.read = true;
    result.type = reply->type;
    const int length = xcb_get_property_value_length(reply);
    result.bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    std::free(reply);
    return result;
}

bool isRegularFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

DirectSaveExchange::DirectSaveExchange(Ask ask, PromiseReceiver::Reader reader, Ended ended)
    : m_ask(std::move(ask)), m_reader(std::move(reader)), m_ended(std::move(ended))
{
    m_limit.setSingleShot(true);
    QObject::connect(&m_limit, &QTimer::timeout, [this] { fail(QStringLiteral("The program did not answer in time.")); });
}

DirectSaveExchange::~DirectSaveExchange()
{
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

    m_requestor = xcb_generate_id(m_ask.connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_ask.connection, XCB_COPY_FROM_PARENT, m_requestor, m_ask.root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);

    // Where the file goes, for the source to write it.
    const QByteArray where = QUrl::fromLocalFile(m_path).toEncoded();
    xcb_change_property(m_ask.connection, XCB_PROP_MODE_REPLACE, m_ask.source, atom("XdndDirectSave0"),
                        atom("text/plain"), 8, uint32_t(where.size()), where.constData());
    convert(atom("XdndDirectSave0"));
    m_limit.start(int(m_ask.limit * 1000));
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
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->property == XCB_ATOM_NONE) {
            fail(m_stage == Stage::asking ? QStringLiteral("The program refused to save the file.")
                                          : QStringLiteral("The program refused to hand over the file's data."));
            return;
        }
        const Property answer = take(m_ask.connection, m_requestor, m_property);
        xcb_flush(m_ask.connection);
        if (!answer.read) {
            fail(QStringLiteral("The program's answer could not be read."));
            return;
        }
        if (answer.type == m_incr) {
            // A long answer comes in pieces, each after we took the last.
            m_incremental = true;
            m_pieces.clear();
            return;
        }
        answered(answer.bytes);
        return;
    }
    if (type == XCB_PROPERTY_NOTIFY && m_incremental) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->atom != m_property || notify->state != XCB_PROPERTY_NEW_VALUE)
            return;
        const Property piece = take(m_ask.connection, m_requestor, m_property);
        xcb_flush(m_ask.connection);
        if (!piece.read) {
            fail(QStringLiteral("The program's answer could not be read."));
            return;
        }
        if (!piece.bytes.isEmpty()) {
            if (m_pieces.size() + piece.bytes.size() > kMostBytes) {
                fail(QStringLiteral("The program handed over too much."));
                return;
            }
            m_pieces += piece.bytes;
            return;
        }
        m_incremental = false;
        answered(m_pieces);
    }
}

void DirectSaveExchange::answered(const QByteArray& bytes)
{
    if (m_stage == Stage::fetchingData) {
        finishWith(bytes);
        return;
    }
    if (bytes == "S") {
        succeed();
    } else if (bytes == "E") {
        // The source could not write there: it hands over the bytes instead.
        m_stage = Stage::fetchingData;
        convert(atom("application/octet-stream"));
    } else {
        fail(QStringLiteral("The program failed to save the file."));
    }
}

void DirectSaveExchange::finishWith(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        fail(QStringLiteral("The program handed over no data."));
        return;
    }
    if (const int error = NoReplace::writeFile(m_path, bytes)) {
        // What a failed write left is ours to remove; a file that was there already is not.
        if (error != EEXIST)
            QFile::remove(m_path);
        fail(QStringLiteral("The file could not be written: %1").arg(PlainReason::of(error)));
        return;
    }
    succeed();
}

void DirectSaveExchange::succeed()
{
    // Only regular files inside the folder we named count: a link, a folder
    // or a file written elsewhere is no file received.
    if (isRegularFile(m_path)) {
        end({QUrl::fromLocalFile(m_path)}, QString());
        return;
    }
    // Some sources (archive managers) take only the folder from what we
    // named and write the file under its own name: the folder is new and
    // ours alone, so what lies in it now is what they wrote.
    QList<QUrl> written;
    const QDir folder(m_ask.folder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (isRegularFile(folder.filePath(name)))
            written.append(QUrl::fromLocalFile(folder.filePath(name)));
    }
    if (written.isEmpty()) {
        fail(QStringLiteral("The program said it saved the file, but it is not there."));
        return;
    }
    end(written, QString());
}

void DirectSaveExchange::fail(const QString& why) { end({QUrl()}, why); }

void DirectSaveExchange::end(const QList<QUrl>& files, const QString& why)
{
    if (m_over)
        return;
    m_over = true;
    m_stage = Stage::over;
    m_limit.stop();
    const PromiseReceiver::Reader reader = std::move(m_reader);
    const Ended ended = std::move(m_ended);
    if (reader) {
        for (const QUrl& file : files)
            reader(file, why);
    }
    if (ended)
        ended(why.isEmpty());
}

} // namespace Platform::X11
