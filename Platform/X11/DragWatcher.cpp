#include "Platform/X11/DragWatcher.h"

#include "Platform/X11/DragSourceWindow.h"
#include "Platform/X11/XcbAtoms.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace Platform::X11 {
namespace {

template <typename Reply>
struct Freed {
    Reply* reply;
    ~Freed() { std::free(reply); }
};

QList<QUrl> parseUriList(const QByteArray& bytes)
{
    QList<QUrl> urls;
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(trimmed);
        if (url.isValid())
            urls.append(url);
    }
    return urls;
}

} // namespace

DragWatcher::DragWatcher(QObject* parent)
    : QObject(parent),
      m_motion(Scheduler::system(),
               [this] {
                   // Raw events carry no screen position: the pointer is
                   // asked for once for all the moves read together.
                   const QPointF position = QCursor::pos();
                   askAgainForUrls();
                   emit pointerDragged(position);
               })
{
}

DragWatcher::~DragWatcher() { stop(); }

bool DragWatcher::start()
{
    if (m_running)
        return true;
    m_connection = qtConnection();
    if (!m_connection) {
        m_reason = QStringLiteral("Catching files needs an X11 session; this desktop doesn't let one program "
                                  "watch another's drags.");
        return false;
    }
    m_root = qtRootWindow();

    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (!xfixes || !xfixes->present || !xinput || !xinput->present) {
        m_reason = QStringLiteral("This X server lacks the XFixes or XInput extension that catching needs.");
        return false;
    }
    m_xfixesFirstEvent = xfixes->first_event;
    m_xinputOpcode = xinput->major_opcode;

    Freed<xcb_xfixes_query_version_reply_t> fixesVersion{
        xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr)};
    // Raw events keep coming during a drag's pointer grab only from XI 2.1 on.
    Freed<xcb_input_xi_query_version_reply_t> inputVersion{
        xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr)};
    if (!fixesVersion.reply || !inputVersion.reply || inputVersion.reply->major_version < 2 ||
        (inputVersion.reply->major_version == 2 && inputVersion.reply->minor_version < 1)) {
        m_reason = QStringLiteral("This X server's XInput is older than 2.1, so drags can't be followed.");
        return false;
    }

    m_dndSelection = internAtom(m_connection, "XdndSelection");
    m_uriList = internAtom(m_connection, "text/uri-list");
    m_property = internAtom(m_connection, "KESP_DND_URLS");
    m_targetsAtom = internAtom(m_connection, "TARGETS");
    m_targetsProperty = internAtom(m_connection, "KESP_DND_TARGETS");
    m_typeList = internAtom(m_connection, "XdndTypeList");

    m_requestor = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_requestor, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);

    xcb_xfixes_select_selection_input(m_connection, m_root, m_dndSelection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);

    // Master devices only: every raw event would otherwise come twice, and
    // selecting all devices would replace Qt's own selection on the root.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
               XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    xcb_input_xi_select_events(m_connection, m_root, 1, &mask.head);
    xcb_flush(m_connection);

    m_drops = std::make_unique<DirectSaveDrops>(m_connection, m_root, m_dndSelection,
                                                [this] { return promisesFile(); });
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_running = true;
    return true;
}

void DragWatcher::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_motion.drop();
    if (auto* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } none{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, 0};
    xcb_input_xi_select_events(m_connection, m_root, 1, &none.head);
    xcb_xfixes_select_selection_input(m_connection, m_root, m_dndSelection, 0);
    xcb_destroy_window(m_connection, m_requestor);
    xcb_flush(m_connection);
    m_requestor = XCB_WINDOW_NONE;
    m_drops.reset();
}

bool DragWatcher::promisesFile() const
{
    const std::optional<bool> entered = m_drops ? m_drops->offersDirectSave(m_owner) : std::nullopt;
    const bool offered = entered ? *entered
                                 : m_targetsChangeCount == m_changeCount &&
                                       m_targets.contains(QStringLiteral("XdndDirectSave0"));
    if (!offered)
        return false;
    if (m_urlsChangeCount == m_changeCount)
        return std::none_of(m_urls.begin(), m_urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
    return true;
}

xcb_window_t DragWatcher::source() const
{
    if (m_sourceChange == m_changeCount)
        return m_source;
    const xcb_window_t found = DragSourceWindow::find(m_connection, m_owner, m_pressedIn);
    // Not kept while none is found: the source may not have named its file yet.
    if (found == XCB_WINDOW_NONE)
        return m_owner;
    m_source = found;
    m_sourceChange = m_changeCount;
    return found;
}

bool DragWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_running || eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;

    if (type == m_xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection == m_dndSelection)
            handleOwnerChange(notify);
        return false;
    }
    if (type == XCB_SELECTION_NOTIFY) {
        auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
        if (notify->requestor != m_requestor)
            return m_drops->handle(event);
        handleSelectionNotify(notify);
        return true;
    }
    if (type == XCB_CLIENT_MESSAGE || type == XCB_PROPERTY_NOTIFY)
        return m_drops->handle(event);
    if (type != XCB_GE_GENERIC)
        return false;
    auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
    if (generic->extension != m_xinputOpcode)
        return false;

    switch (generic->event_type) {
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE: {
        auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event);
        if (raw->detail != 1)
            break;
        // Raw events carry no screen position; ask for the pointer in logical pixels.
        const QPointF position = QCursor::pos();
        if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            m_buttonDown = true;
            Freed<xcb_query_pointer_reply_t> under{
                xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr)};
            m_pressedIn = under.reply ? under.reply->child : xcb_window_t(XCB_WINDOW_NONE);
            m_moveTimes = {raw->time};
            emit leftButtonPressed(position);
        } else {
            m_buttonDown = false;
            // The release reads the pointer's real place; a held move is older.
            m_motion.drop();
            emit leftButtonReleased(position);
        }
        break;
    }
    case XCB_INPUT_RAW_MOTION: {
        if (!m_buttonDown)
            break;
        m_moveTimes.append(reinterpret_cast<xcb_input_raw_motion_event_t*>(event)->time);
        if (m_moveTimes.size() > kMoveTimesKept)
            m_moveTimes.removeFirst();
        m_motion.offer();
        break;
    }
    default:
        break;
    }
    return false;
}

void DragWatcher::handleOwnerChange(const xcb_xfixes_selection_notify_event_t* event)
{
    if (event->subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER || event->owner == XCB_WINDOW_NONE)
        return;
    ++m_changeCount;
    m_urls.clear();
    m_targets.clear();
    m_owner = event->owner;
    if (m_drops)
        m_drops->forgetDrag();
    m_triedCurrentTime = false;
    m_triedTargetsCurrentTime = false;
    m_urlsRefused = false;
    m_askedTimes.clear();
    m_urlAsksLeft = kUrlAsks + kAsksBetweenMoves;
    m_asksBetweenMovesLeft = kAsksBetweenMoves;
    emit selectionOwnerChanged(m_changeCount);
    // Ask at once: a Qt source answers for the time its drag began until its
    // next move.
    m_ownerTime = event->selection_timestamp;
    m_timesToAsk.clear();
    m_inRound = false;
    askForUrls(event->selection_timestamp);
}

void DragWatcher::askForUrls(xcb_timestamp_t time)
{
    m_askedTimes.insert(time);
    --m_urlAsksLeft;
    request(m_uriList, m_property, time);
}

void DragWatcher::gatherTimesToAsk()
{
    // A Qt source answers only for the time of the last XdndPosition it sent,
    // which stays its time once the drag has gone on over windows that take
    // no drops. That is the time of the newest event the source had read as
    // it handled the pointer's latest move over a window that takes drops:
    // mostly the move's own, but the source also reads events of its own
    // whose times fall between two moves (the crossing as it grabs the
    // pointer when its drag begins, its drag icon's properties, the window
    // manager's changes), and a busy source reads them together with a move.
    // So a round asks the moves' times, newest first, then the milliseconds
    // between them: the gaps newest first, each from just after its older
    // move, where the source's own events read with that move lie (a gap
    // that is a long rest would otherwise spend every ask far from it). Asked after its move came, a time's answer
    // is final, so each is asked once. A round takes the moves so far (moves
    // that come during it wait for the next round, so a trembling hand cannot
    // keep the older ones from being asked); moves from before the drag began
    // are older than its selection and never its time.
    m_timesToAsk.clear();
    QList<xcb_timestamp_t> between;
    const auto askBetween = [&](xcb_timestamp_t from, xcb_timestamp_t to) {
        for (xcb_timestamp_t time = from + 1; int32_t(to - time) > 0 && between.size() < m_asksBetweenMovesLeft;
             ++time) {
            if (!m_askedTimes.contains(time))
                between.append(time);
        }
    };
    std::optional<xcb_timestamp_t> later;
    for (auto time = m_moveTimes.crbegin(); time != m_moveTimes.crend(); ++time) {
        if (int32_t(*time - m_ownerTime) < 0)
            break;
        if (!m_askedTimes.contains(*time))
            m_timesToAsk.append(*time);
        if (later)
            askBetween(*time, *later);
        later = *time;
    }
    if (later)
        askBetween(m_ownerTime, *later);
    m_asksBetweenMovesLeft -= int(between.size());
    m_timesToAsk.append(between);
}

bool DragWatcher::askAtAnotherTime()
{
    if (m_urlAsksLeft <= 0)
        return false;
    while (!m_timesToAsk.isEmpty()) {
        const xcb_timestamp_t time = m_timesToAsk.takeFirst();
        if (!m_askedTimes.contains(time)) {
            askForUrls(time);
            return true;
        }
    }
    // Other toolkits answer CurrentTime; a Qt source does too before its first move.
    if (!m_triedCurrentTime) {
        m_triedCurrentTime = true;
        --m_urlAsksLeft;
        request(m_uriList, m_property, XCB_CURRENT_TIME);
        return true;
    }
    return false;
}

void DragWatcher::askAgainForUrls()
{
    // The first asks can all miss: the source may have moved on before they
    // came, or refuse while its drag is young. Once the drag has moved on,
    // ask again at the times that came since, and CurrentTime once more.
    if (!m_urlsRefused || m_asking != XCB_ATOM_NONE || m_urlsChangeCount != m_changeCount)
        return;
    // A drag whose source lists its types and no list of files carries none.
    if (m_targetsChangeCount == m_changeCount && !m_targets.isEmpty() &&
        !m_targets.contains(QStringLiteral("text/uri-list")))
        return;
    m_triedCurrentTime = false;
    m_triedTargetsCurrentTime = false;
    gatherTimesToAsk();
    m_inRound = askAtAnotherTime();
    if (m_inRound)
        m_urlsRefused = false;
}

void DragWatcher::request(xcb_atom_t target, xcb_atom_t property, xcb_timestamp_t time)
{
    // One ask at a time: a refusal does not always name what it refuses.
    m_asking = target;
    xcb_convert_selection(m_connection, m_requestor, m_dndSelection, target, property, time);
    xcb_flush(m_connection);
}

void DragWatcher::readTargets(const xcb_selection_notify_event_t* event)
{
    QList<xcb_atom_t> atoms;
    if (event->property != XCB_ATOM_NONE) {
        Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 1, m_requestor, m_targetsProperty, XCB_ATOM_ATOM, 0, 4096), nullptr)};
        if (reply.reply && reply.reply->format == 32) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.reply));
            atoms = QList<xcb_atom_t>(values, values + xcb_get_property_value_length(reply.reply) / 4);
        }
    } else if (!m_triedTargetsCurrentTime) {
        m_triedTargetsCurrentTime = true;
        request(m_targetsAtom, m_targetsProperty, XCB_CURRENT_TIME);
        return;
    }
    if (atoms.isEmpty() && m_owner != XCB_WINDOW_NONE) {
        // A source that does not answer for its targets still lists them on its window.
        Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_owner, m_typeList, XCB_ATOM_ATOM, 0, 4096), nullptr)};
        if (reply.reply && reply.reply->format == 32) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.reply));
            atoms = QList<xcb_atom_t>(values, values + xcb_get_property_value_length(reply.reply) / 4);
        }
    }
    QList<xcb_get_atom_name_cookie_t> cookies;
    for (const xcb_atom_t atom : std::as_const(atoms))
        cookies.append(xcb_get_atom_name(m_connection, atom));
    QStringList names;
    for (const xcb_get_atom_name_cookie_t cookie : std::as_const(cookies)) {
        Freed<xcb_get_atom_name_reply_t> name{xcb_get_atom_name_reply(m_connection, cookie, nullptr)};
        if (name.reply)
            names.append(QString::fromLatin1(xcb_get_atom_name_name(name.reply), xcb_get_atom_name_name_length(name.reply)));
    }
    m_targets = names;
    m_targetsChangeCount = m_changeCount;
    m_asking = XCB_ATOM_NONE;
    emit targetsRead(m_changeCount);
}

void DragWatcher::handleSelectionNotify(const xcb_selection_notify_event_t* event)
{
    if (m_asking == m_targetsAtom) {
        readTargets(event);
        return;
    }
    if (event->property == XCB_ATOM_NONE) {
        // Refused: ask at the other times this source may answer for.
        if (!m_inRound) {
            m_inRound = true;
            gatherTimesToAsk();
        }
        if (askAtAnotherTime())
            return;
        m_inRound = false;
        m_urlsChangeCount = m_changeCount;
        m_urlsRefused = true;
        emit urlsRead(m_changeCount, {});
        // The targets are asked for only once the URLs are in: a Qt source
        // asked for both at once gives neither.
        request(m_targetsAtom, m_targetsProperty, m_ownerTime);
        return;
    }
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 1, m_requestor, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr)};
    QByteArray bytes;
    if (reply.reply && reply.reply->format == 8) {
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.reply)),
                           xcb_get_property_value_length(reply.reply));
    }
    m_urls = parseUriList(bytes);
    m_inRound = false;
    m_timesToAsk.clear();
    m_urlsChangeCount = m_changeCount;
    emit urlsRead(m_changeCount, m_urls);
    request(m_targetsAtom, m_targetsProperty, m_ownerTime);
}

} // namespace Platform::X11
