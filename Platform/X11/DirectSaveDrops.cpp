#include "Platform/X11/DirectSaveDrops.h"

#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/Pasteboard/PromiseTarget.h"
#include "Platform/X11/XcbAtoms.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace Platform::X11 {

DirectSaveDrops::DirectSaveDrops(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t selection,
                                 std::function<bool()> promisesFile)
    : m_connection(connection), m_root(root), m_selection(selection), m_promisesFile(std::move(promisesFile))
{
    m_enter = atom("XdndEnter");
    m_typeList = atom("XdndTypeList");
    m_drop = atom("XdndDrop");
    m_leave = atom("XdndLeave");
    m_finished = atom("XdndFinished");
    m_copy = atom("XdndActionCopy");
    m_directSave = atom("XdndDirectSave0");
}

DirectSaveDrops::~DirectSaveDrops()
{
    // Receipts still under way end with the watch: their readers hear so,
    // and what came of them is removed.
    for (const Receipt& each : m_receipts)
        each.exchange->abandon();
    // A held drop is let go, so its source does not wait for ever.
    if (m_held)
        finish(*m_held, false);
}

xcb_atom_t DirectSaveDrops::atom(const QByteArray& name) const { return internAtom(m_connection, name); }

QByteArray DirectSaveDrops::proposedName(xcb_window_t source, int change) const
{
    // Once read for a drag, the name stays: we write over the property when we receive.
    if (m_namedChange == change && !m_name.isEmpty())
        return m_name;
    if (source == XCB_WINDOW_NONE)
        return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, source, m_directSave, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    QByteArray name;
    if (reply && reply->format == 8)
        name = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    m_namedChange = change;
    m_name = name;
    return name;
}

QWidget* DirectSaveDrops::dropTarget(QWidget* window, const QPointF& global)
{
    if (!window)
        return nullptr;
    QWidget* target = window->childAt(window->mapFromGlobal(global.toPoint()));
    while (target && !target->acceptDrops())
        target = target->parentWidget();
    if (!target && window->acceptDrops())
        target = window;
    return target;
}

QPointF DirectSaveDrops::pointer(const QWidget& window) const
{
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    if (!reply)
        return QPointF(QCursor::pos());
    const QPointF device(reply->root_x, reply->root_y);
    std::free(reply);
    const qreal ratio = window.windowHandle() ? window.windowHandle()->devicePixelRatio() : 1.0;
    return device / ratio;
}

bool DirectSaveDrops::handle(const xcb_generic_event_t* event)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CLIENT_MESSAGE)
        return handleMessage(reinterpret_cast<const xcb_client_message_event_t*>(event));
    xcb_window_t window = XCB_WINDOW_NONE;
    if (type == XCB_SELECTION_NOTIFY)
        window = reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor;
    else if (type == XCB_PROPERTY_NOTIFY)
        window = reinterpret_cast<const xcb_property_notify_event_t*>(event)->window;
    else
        return false;
    const auto receipt = std::find_if(m_receipts.begin(), m_receipts.end(),
                                      [&](const Receipt& each) { return each.exchange->requestor() == window; });
    if (receipt == m_receipts.end())
        return false;
    receipt->exchange->handle(event);
    return true;
}

std::optional<bool> DirectSaveDrops::offersDirectSave(xcb_window_t source) const
{
    if (!m_entered || m_entered->source != source)
        return std::nullopt;
    return m_entered->directSave;
}

void DirectSaveDrops::entered(const xcb_client_message_event_t& message)
{
    const uint32_t* data = message.data.data32;
    std::vector<xcb_atom_t> types(data + 2, data + 5);
    // More types than the message holds: they are all on the source's window.
    if (data[1] & 1) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, data[0], m_typeList, XCB_ATOM_ATOM, 0, 4096), nullptr);
        if (reply && reply->format == 32) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            types.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    m_entered = Entered{data[0], std::find(types.begin(), types.end(), m_directSave) != types.end()};
}

bool DirectSaveDrops::handleMessage(const xcb_client_message_event_t* message)
{
    if (message->format != 32)
        return false;
    // What the drag offers is known from the drag itself as soon as it comes
    // over one of our windows, before the watcher's own questions are answered.
    if (message->type == m_enter) {
        entered(*message);
        return false;
    }
    if (message->type == m_leave && !m_held) {
        if (m_entered && m_entered->source == message->data.data32[0])
            m_entered.reset();
        return false;
    }
    if (message->type != m_drop || m_held)
        return false;
    QWidget* window = QWidget::find(WId(message->window));
    if (!window || !window->isWindow() || !window->windowHandle())
        return false;
    // Where the pointer let go. (Not the last XdndPosition this filter saw:
    // Qt folds a burst of them into the newest before any filter sees it.)
    const QPointF at = pointer(*window);
    QWidget* target = dropTarget(window, at);
    // Only a widget that takes promised files waits for one; the others get
    // every type the drag offers from Qt.
    if (!target || !PromiseTarget::takes(*target) || !m_promisesFile())
        return false;
    // Held from Qt, which would tell the source at once that all is done.
    m_held = Held{message->window, message->data.data32[0], message->data.data32[2], at, false, false};
    QMetaObject::invokeMethod(this, &DirectSaveDrops::deliver, Qt::QueuedConnection);
    return true;
}

void DirectSaveDrops::deliver()
{
    if (!m_held)
        return;
    const Held drop = *m_held;
    QWidget* target = dropTarget(QWidget::find(WId(drop.target)), drop.at);
    bool accepted = false;
    if (target) {
        QMimeData data;
        data.setData(PasteboardType::directSave(), proposedName(drop.source, m_namedChange));
        QDropEvent event(target->mapFromGlobal(drop.at), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        event.setAccepted(false);
        m_held->delivering = true;
        QCoreApplication::sendEvent(target, &event);
        accepted = event.isAccepted() && event.dropAction() != Qt::IgnoreAction;
    }
    // Qt still thinks the drag hovers over the window: it hears it left.
    sendMessage(drop.target, m_leave, drop.source, 0, 0);
    if (!m_held)
        return;
    m_held->delivering = false;
    if (!accepted || !m_held->receiving) {
        const Held done = *m_held;
        m_held.reset();
        finish(done, accepted);
    }
}

quint64 DirectSaveDrops::receive(xcb_window_t source, const QByteArray& proposed, const QUrl& folder, double limit,
                                 PromiseReceiver::Reader reader, PromiseReceiver::Headway headway,
                                 std::shared_ptr<Scheduler> scheduler)
{
    DirectSaveExchange::Ask ask;
    ask.connection = m_connection;
    ask.root = m_root;
    ask.selection = m_selection;
    ask.source = source;
    ask.folder = folder.toLocalFile();
    ask.proposed = proposed;
    ask.limit = limit;
    if (scheduler)
        ask.scheduler = scheduler.get();
    ask.sweeps = &m_sweeps;
    std::optional<Held> forHeld;
    if (m_held && m_held->delivering && !m_held->receiving) {
        ask.source = m_held->source;
        ask.time = m_held->time;
        m_held->receiving = true;
        forHeld = m_held;
    }
    // The held drop is finished once: when the file has come or failed, or
    // earlier when the source writes it only after the drop has ended. By
    // then another drop may be held; that one is not this receipt's.
    const auto finishHeld = [this, forHeld](bool accepted) {
        if (forHeld && m_held && m_held->source == forHeld->source && m_held->time == forHeld->time &&
            m_held->target == forHeld->target) {
            const Held done = *m_held;
            m_held.reset();
            finish(done, accepted);
        }
    };
    DirectSaveExchange::Told told;
    told.reader = std::move(reader);
    told.headway = std::move(headway);
    told.released = [finishHeld] { finishHeld(true); };
    told.ended = [finishHeld](bool arrived) { finishHeld(arrived); };
    told.spent = [this] {
        // Not while the exchange is still on the stack.
        QMetaObject::invokeMethod(this, &DirectSaveDrops::sweep, Qt::QueuedConnection);
    };
    auto exchange = std::make_unique<DirectSaveExchange>(ask, std::move(told));
    DirectSaveExchange* started = exchange.get();
    const quint64 number = ++m_lastReceipt;
    m_receipts.push_back({number, std::move(scheduler), std::move(exchange)});
    started->start();
    return number;
}

void DirectSaveDrops::stop(quint64 receipt)
{
    const auto found = std::find_if(m_receipts.begin(), m_receipts.end(),
                                    [&](const Receipt& each) { return each.number == receipt; });
    if (found != m_receipts.end())
        found->exchange->abandon();
}

void DirectSaveDrops::sweep()
{
    m_receipts.erase(std::remove_if(m_receipts.begin(), m_receipts.end(),
                                    [this](const Receipt& each) {
                                        const bool done = each.exchange->isOver() && !each.exchange->isSweeping();
                                        if (done)
                                            m_looksOfEnded += each.exchange->looksEnded();
                                        return done;
                                    }),
                     m_receipts.end());
}

int DirectSaveDrops::underWay() const
{
    return int(std::count_if(m_receipts.begin(), m_receipts.end(),
                             [](const Receipt& each) { return !each.exchange->isOver(); }));
}

bool DirectSaveDrops::isTakingIn() const
{
    return std::any_of(m_receipts.begin(), m_receipts.end(), [](const Receipt& each) {
        return each.exchange->isReadingFolder() || each.exchange->isLooking();
    });
}

quint64 DirectSaveDrops::looksEnded() const
{
    quint64 looks = m_looksOfEnded;
    for (const Receipt& each : m_receipts)
        looks += each.exchange->looksEnded();
    return looks;
}

void DirectSaveDrops::finish(const Held& drop, bool accepted)
{
    sendMessage(drop.source, m_finished, drop.target, accepted ? 1 : 0, accepted ? m_copy : xcb_atom_t(XCB_ATOM_NONE));
}

void DirectSaveDrops::sendMessage(xcb_window_t to, xcb_atom_t type, uint32_t first, uint32_t second, uint32_t third)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = to;
    message.type = type;
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    message.data.data32[2] = third;
    xcb_send_event(m_connection, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
}

} // namespace Platform::X11
