// How long the receipt of a file handed over through direct save holds the
// thread it runs on, when the source puts all of it in one property (as a
// program that builds the property by appends does): the longest gap
// between two turns of the thread's event loop while 16 or 64 MiB come, and
// the receipt's whole time. Needs an X server (scripts/x11-run).
//
// The source is a thread of this program on an X connection of its own: it
// owns a selection, answers the ask "E", and fills the property with the
// bytes in appends of 8 MiB before it says the answer is there. The receipt
// runs on the main thread on another connection, as in the program.
#include "Platform/X11/DirectSaveExchange.h"
#include "TestSupport/LoopHold.h"
#include "bench/support/RunBenchmarks.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

using Platform::X11::DirectSaveExchange;

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// The source: owns the selection and answers until told to stop.
class Source {
public:
    Source() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~Source()
    {
        stop();
        xcb_disconnect(m_connection);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    bool usable() const { return !xcb_connection_has_error(m_connection); }
    xcb_window_t window() const { return m_window; }
    xcb_atom_t selection() const { return m_selection; }

    // Takes the selection, then answers on a thread of its own.
    void start(qint64 bytes)
    {
        m_bytes = bytes;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_selection = atom(m_connection, "KESP_BENCH_SELECTION");
        m_directSave = atom(m_connection, "XdndDirectSave0");
        m_octets = atom(m_connection, "application/octet-stream");
        m_stopMessage = atom(m_connection, "KESP_BENCH_STOP");
        const char name[] = "Whole.bin";
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_directSave, XCB_ATOM_STRING, 8,
                            uint32_t(std::strlen(name)), name);
        xcb_set_selection_owner(m_connection, m_window, m_selection, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        m_thread = std::thread([this] { answer(); });
    }

    void stop()
    {
        if (!m_thread.joinable())
            return;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_window;
        message.type = m_stopMessage;
        xcb_connection_t* other = xcb_connect(nullptr, nullptr);
        xcb_send_event(other, 0, m_window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(other);
        m_thread.join();
        xcb_disconnect(other);
    }

private:
    void announce(const xcb_selection_request_event_t& request, xcb_atom_t property)
    {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(m_connection);
    }

    void answer()
    {
        const QByteArray piece(8 << 20, 'b');
        while (xcb_generic_event_t* event = xcb_wait_for_event(m_connection)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE &&
                reinterpret_cast<const xcb_client_message_event_t*>(event)->type == m_stopMessage) {
                std::free(event);
                return;
            }
            if (type == XCB_SELECTION_REQUEST) {
                const auto request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
                if (request.target == m_directSave) {
                    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                        XCB_ATOM_STRING, 8, 1, "E");
                    announce(request, request.property);
                } else if (request.target == m_octets) {
                    for (qint64 sent = 0; sent < m_bytes; sent += piece.size()) {
                        const qint64 count = std::min<qint64>(piece.size(), m_bytes - sent);
                        xcb_change_property(m_connection, sent == 0 ? XCB_PROP_MODE_REPLACE : XCB_PROP_MODE_APPEND,
                                            request.requestor, request.property, m_octets, 8, uint32_t(count),
                                            piece.constData());
                    }
                    announce(request, request.property);
                } else {
                    announce(request, XCB_ATOM_NONE);
                }
            }
            std::free(event);
        }
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_directSave = XCB_ATOM_NONE;
    xcb_atom_t m_octets = XCB_ATOM_NONE;
    xcb_atom_t m_stopMessage = XCB_ATOM_NONE;
    qint64 m_bytes = 0;
    std::thread m_thread;
};

void oneProperty(benchmark::State& state)
{
    const qint64 bytes = state.range(0) << 20;
    Source source;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!source.usable() || xcb_connection_has_error(connection)) {
        state.SkipWithError("needs an X server (scripts/x11-run)");
        xcb_disconnect(connection);
        return;
    }
    source.start(bytes);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;

    // The receipt's events, read on this thread's event loop as Qt's are.
    DirectSaveExchange* current = nullptr;
    QSocketNotifier events(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
    const auto drain = [&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if (current)
                current->handle(event);
            std::free(event);
        }
    };
    QObject::connect(&events, &QSocketNotifier::activated, drain);

    // How long the thread's loop is held while the file comes.
    TestSupport::LoopHold hold;

    qint64 longestOfAll = 0, longestWorkOfAll = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        DirectSaveExchange::Ask ask;
        ask.connection = connection;
        ask.root = screen->root;
        ask.selection = source.selection();
        ask.source = source.window();
        ask.folder = folder.path();
        ask.proposed = "Whole.bin";
        bool arrived = false;
        DirectSaveExchange::Told told;
        told.reader = [](const QUrl&, const QString&) {};
        told.ended = [&](bool came) { arrived = came; };
        DirectSaveExchange exchange(ask, std::move(told));
        current = &exchange;
        hold.start();
        exchange.start();
        while (!exchange.isOver())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        hold.stop();
        drain();
        current = nullptr;
        if (!arrived) {
            state.SkipWithError("the file did not come");
            break;
        }
        longestOfAll = std::max(longestOfAll, hold.longest());
        longestWorkOfAll = std::max(longestWorkOfAll, hold.longestWork());
    }
    state.counters["longest_hold_ms"] = double(longestOfAll) / 1e6;
    state.counters["longest_hold_cpu_ms"] = double(longestWorkOfAll) / 1e6;
    state.SetBytesProcessed(state.iterations() * bytes);
    source.stop();
    xcb_disconnect(connection);
}

} // namespace

BENCHMARK(oneProperty)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
