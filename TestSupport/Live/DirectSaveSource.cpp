// A small program that drags a file it has not written yet, the way browsers
// and archive managers do on X11: an XDND drag, written by hand on xcb, that
// offers direct save ("XdndDirectSave0") with the proposed name on its
// window. When the drop target asks, it answers as its command line says:
//   kesp_test_direct_save_source NAME ANSWER FILE [OPTION...]
// as DirectSaveSourceCommand.h tells; what it writes where the target said
// is written by DirectSaveSourceWrites.
// Its window is 240 x 240 at 100,100; a left press there and a move start
// the drag. It prints its window ("window <id>") and "ready", then "over
// <window>" each time the drag comes over another drop target (0: none),
// "action <0|1>" each time the target's answer changes whether it takes the
// drop, "asked <uri>" when asked to save, "wrote <path>" when it wrote a file
// after the drop (with A and P, the temporary one; "renamed <path>" once
// renamed; with Z, "emptied <path>" once the empty file is closed; with W,
// "half <path>" once it is open again after its first half; with G and U,
// "grew <bytes>" after each piece and "wrote <path>" once closed; with S when
// gated, "saved <path>" once the file is written and closed; with set=N,
// "wrote set <n>" once the set is written), "piece <n>" as
// it puts up the n-th piece and "sent <bytes>"
// after the last, "finished <0|1>" when the target says the drop is done, or
// "cancelled"; and "handled <n>" for each marker a test sends its window (a
// "_KESP_TEST_MARKER" client message), once the server has every request it
// made before it.
#include "TestSupport/Live/DirectSaveSourceCommand.h"
#include "TestSupport/Live/DirectSaveSourceWrites.h"
#include "TestSupport/Live/SelectionAnswer.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTextStream>
#include <QUrl>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::DirectSaveSourceCommand;
using Writes = TestSupport::DirectSaveSourceWrites;

namespace {

xcb_connection_t* c = nullptr;
xcb_window_t root = XCB_WINDOW_NONE;
xcb_window_t window = XCB_WINDOW_NONE;

xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

QByteArray property(xcb_window_t on, xcb_atom_t name)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, on, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    QByteArray bytes;
    if (reply)
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}

bool isAware(xcb_window_t w)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom("XdndAware"), XCB_ATOM_ATOM, 0, 1), nullptr);
    const bool aware = reply && reply->type == XCB_ATOM_ATOM && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    return aware;
}

// The XDND-aware window under the root point, looking down through frames.
xcb_window_t awareAt(int x, int y)
{
    xcb_window_t at = root;
    for (int depth = 0; depth < 8; ++depth) {
        xcb_translate_coordinates_reply_t* reply =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, root, at, int16_t(x), int16_t(y)), nullptr);
        const xcb_window_t child = reply ? reply->child : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        if (child == XCB_WINDOW_NONE)
            return XCB_WINDOW_NONE;
        if (isAware(child))
            return child;
        at = child;
    }
    return XCB_WINDOW_NONE;
}

void message(xcb_window_t to, xcb_atom_t type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4)
{
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = to;
    m.type = type;
    m.data.data32[0] = window;
    m.data.data32[1] = d1;
    m.data.data32[2] = d2;
    m.data.data32[3] = d3;
    m.data.data32[4] = d4;
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
    xcb_flush(c);
}

// Tells the requestor its answer is in the property (none: refused).
void announce(const xcb_selection_request_event_t* request, xcb_atom_t property)
{
    TestSupport::announceSelection(c, request, property);
}

void reply(const xcb_selection_request_event_t* request, xcb_atom_t type, int format, const void* data, uint32_t count)
{
    xcb_atom_t property = request->property != XCB_ATOM_NONE ? request->property : request->target;
    if (data)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, type, uint8_t(format), count, data);
    else
        property = XCB_ATOM_NONE;
    announce(request, property);
}

// Bytes handed over in pieces (INCR): each piece goes up when the target has
// taken the one before (deleted the property), and, when gated, a test has
// let it.
struct Transfer {
    xcb_window_t requestor = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t type = XCB_ATOM_NONE;
    qint64 size = 0;
    qint64 sent = 0;
    int pieces = 0;
    bool taken = false;  // the target took the last thing put up
    bool active = false;
};

// The next event, waiting at most ms (-1: for ever); null when none came or
// the connection broke.
xcb_generic_event_t* nextEvent(int ms)
{
    if (xcb_generic_event_t* event = xcb_poll_for_event(c))
        return event;
    if (ms < 0)
        return xcb_wait_for_event(c);
    pollfd watch{xcb_get_file_descriptor(c), POLLIN, 0};
    if (::poll(&watch, 1, ms) <= 0)
        return nullptr;
    return xcb_poll_for_event(c);
}

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Computing for the milliseconds, reading nothing.
void computeFor(qint64 ms)
{
    const qint64 until = nowMs() + ms;
    volatile quint64 sum = 0;
    while (nowMs() < until)
        sum = sum + 1;
}

// What a program does while it keeps a drop waiting and saves nothing (a
// browser whose download stalled): 5 ms of computing, a timer read and a
// round trip to the X server; no file is read.
void busyWhile()
{
    computeFor(5);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<DirectSaveSourceCommand> command = DirectSaveSourceCommand::parse(argc, argv);
    if (!command)
        return 2;
    const QByteArray& name = command->name;
    const QByteArray& answer = command->answer;
    const QByteArray& path = command->path;
    const bool offersUri = command->offersUri;
    const bool offersWebPicture = command->offersWebPicture;
    const bool targetsLate = command->targetsLate;
    const bool ownsAtOnce = command->ownsAtOnce;
    const bool apart = command->ownsApart;
    const bool gated = command->gated;
    const bool whole = command->whole;
    const bool paced = command->paced;
    const qint64 handedBytes = command->handedBytes;
    const qint64 pieceSize = command->pieceSize;
    const int pauseMs = command->pauseMs;
    const int setCount = command->setCount;
    const int depth = command->depth;
    const bool writesHalf = command->writesHalf;
    const QByteArray& beside = command->beside;
    const QByteArray& inFolder = command->inFolder;
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray content = file.readAll();
    if (content.isEmpty() && handedBytes > 0)
        return 2;
    const qint64 dataSize = handedBytes >= 0 ? handedBytes : content.size();

    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    root = screen->root;

    const xcb_atom_t selection = atom("XdndSelection");
    const xcb_atom_t directSave = atom("XdndDirectSave0");
    const xcb_atom_t textPlain = atom("text/plain");
    const xcb_atom_t octets = atom("application/octet-stream");
    const xcb_atom_t uriList = atom("text/uri-list");
    const xcb_atom_t png = atom("image/png");
    const xcb_atom_t targetsAtom = atom("TARGETS");
    const xcb_atom_t typeList = atom("XdndTypeList");
    const xcb_atom_t enter = atom("XdndEnter");
    const xcb_atom_t position = atom("XdndPosition");
    const xcb_atom_t leave = atom("XdndLeave");
    const xcb_atom_t drop = atom("XdndDrop");
    const xcb_atom_t status = atom("XdndStatus");
    const xcb_atom_t finished = atom("XdndFinished");
    const xcb_atom_t copy = atom("XdndActionCopy");
    const xcb_atom_t marker = atom("_KESP_TEST_MARKER");
    const xcb_atom_t next = atom("_KESP_TEST_NEXT");
    const xcb_atom_t incr = atom("INCR");

    QList<xcb_atom_t> offered{directSave, octets};
    if (offersUri)
        offered.prepend(uriList);
    if (offersWebPicture)
        offered = {uriList, png, directSave, octets};
    const QByteArray uri = offersWebPicture ? "https://pictures.example/" + QUrl::toPercentEncoding(QString::fromUtf8(name)) + "\r\n"
                                            : QUrl::fromLocalFile(QString::fromLocal8Bit(path)).toEncoded() + "\r\n";

    window = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, 1,
                               XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                   XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 100, 100, 240, 240, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, window);
    // Like Chromium: the drag's selection is owned by a hidden window of its
    // own, while the drag, its types and the proposed name stay on the window
    // it starts in.
    xcb_window_t owner = window;
    if (apart) {
        owner = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, root, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    xcb_flush(c);

    bool pressed = false;
    bool dragging = false;
    bool accepted = false;
    bool waiting = false;  // paced: a position is out and its answer has not come
    bool ready = false;
    xcb_window_t target = XCB_WINDOW_NONE;
    QByteArray askedWhere;  // the place the target named, for a file written after the drop
    Transfer transfer;
    int allowed = 0;  // pieces a test has let go, when gated
    std::function<void()> secondStep;  // of a late save (A, P, Z, W) or a held answer (S), waiting for a test when gated
    qint64 secondStepAt = -1;          // or for its time, with a pause
    // Questions for the targets held back until the drop ("late").
    QList<xcb_selection_request_event_t> heldTargets;
    // G and U: the file written a piece at a time, open between pieces; U
    // answers the held ask once it is closed.
    int growing = -1;
    qint64 grown = 0;
    QByteArray growingPath;
    std::optional<xcb_selection_request_event_t> heldAsk;
    // twice: the ask for the bytes, answered again once the first answer is taken.
    std::optional<xcb_selection_request_event_t> answerAgain;
    // D: the archive it holds open while it decodes, computing between events.
    int archive = -1;
    bool decoding = false;
    std::function<void()> growPiece;
    growPiece = [&] {
        for (;;) {
            const qint64 count = std::min(pieceSize, dataSize - grown);
            const QByteArray piece = handedBytes >= 0 ? Writes::repeated(content, grown, count)
                                                      : content.mid(qsizetype(grown), qsizetype(count));
            if (::write(growing, piece.constData(), size_t(piece.size())) != piece.size()) {
                ::close(growing);
                Writes::say("write failed");
                return;
            }
            grown += count;
            Writes::say("grew " + QByteArray::number(grown));
            if (grown >= dataSize)
                break;
            if (gated || pauseMs >= 0) {
                secondStep = growPiece;
                if (pauseMs >= 0)
                    secondStepAt = nowMs() + pauseMs;
                return;
            }
        }
        ::close(growing);
        growing = -1;
        Writes::say("wrote " + growingPath);
        if (heldAsk) {
            reply(&*heldAsk, XCB_ATOM_STRING, 8, "S", 1);
            heldAsk.reset();
        }
    };
    const auto answerTargets = [&](const xcb_selection_request_event_t& request) {
        QList<xcb_atom_t> all{targetsAtom};
        all += offered;
        reply(&request, XCB_ATOM_ATOM, 32, all.constData(), uint32_t(all.size()));
    };

    // Puts the next piece up when the target has taken the last and, when
    // gated, a test has let it; an empty piece after the last ends it.
    const auto putPiece = [&] {
        if (!transfer.active || !transfer.taken)
            return;
        const qint64 count = std::min(pieceSize, transfer.size - transfer.sent);
        if (gated && count > 0) {
            if (allowed <= 0)
                return;
            --allowed;
        }
        transfer.taken = false;
        const QByteArray piece = handedBytes >= 0 ? Writes::repeated(content, transfer.sent, count)
                                                  : content.mid(qsizetype(transfer.sent), qsizetype(count));
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property, transfer.type, 8,
                            uint32_t(piece.size()), piece.constData());
        xcb_flush(c);
        transfer.sent += count;
        if (count > 0) {
            Writes::say("piece " + QByteArray::number(++transfer.pieces));
        } else {
            transfer.active = false;
            const uint32_t none = 0;
            xcb_change_window_attributes(c, transfer.requestor, XCB_CW_EVENT_MASK, &none);
            xcb_flush(c);
            Writes::say("sent " + QByteArray::number(transfer.sent));
        }
    };
    // busy: ten times a second, a turn of work that saves nothing.
    qint64 busyAt = command->busy ? nowMs() : -1;
    for (;;) {
        if (secondStep && secondStepAt >= 0 && nowMs() >= secondStepAt) {
            const auto step = std::move(secondStep);
            secondStep = {};
            secondStepAt = -1;
            step();
        }
        if (busyAt >= 0 && nowMs() >= busyAt) {
            busyWhile();
            busyAt = nowMs() + 100;
        }
        // Decoding: a millisecond of computing between looks for events.
        if (decoding)
            computeFor(1);
        const bool timed = secondStep && secondStepAt >= 0;
        qint64 wakeAt = decoding ? nowMs() : timed ? secondStepAt : -1;
        if (busyAt >= 0)
            wakeAt = wakeAt < 0 ? busyAt : std::min(wakeAt, busyAt);
        xcb_generic_event_t* event = nextEvent(wakeAt >= 0 ? int(std::max<qint64>(0, wakeAt - nowMs())) : -1);
        if (!event) {
            if (xcb_connection_has_error(c))
                break;
            continue;
        }
        switch (event->response_type & 0x7f) {
        case XCB_EXPOSE:
            if (!ready) {
                ready = true;
                if (ownsAtOnce) {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, directSave, textPlain, 8,
                                        uint32_t(name.size()), name.constData());
                    xcb_set_selection_owner(c, owner, selection, XCB_CURRENT_TIME);
                    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                }
                Writes::say("window " + QByteArray::number(window));
                Writes::say("ready");
            }
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (transfer.active && notify->window == transfer.requestor && notify->atom == transfer.property &&
                notify->state == XCB_PROPERTY_DELETE) {
                transfer.taken = true;
                putPiece();
            }
            if (answerAgain && notify->window == answerAgain->requestor && notify->atom == answerAgain->property &&
                notify->state == XCB_PROPERTY_DELETE) {
                const QByteArray bytes = handedBytes >= 0 ? Writes::repeated(content, 0, dataSize) : content;
                reply(&*answerAgain, octets, 8, bytes.constData(), uint32_t(bytes.size()));
                const uint32_t none = 0;
                xcb_change_window_attributes(c, answerAgain->requestor, XCB_CW_EVENT_MASK, &none);
                xcb_flush(c);
                answerAgain.reset();
                Writes::say("answered twice");
            }
            break;
        }
        case XCB_BUTTON_PRESS: {
            const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
            if (press->detail != 1)
                break;
            pressed = true;
            // The drag's data and the proposed name are in place before it starts.
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, directSave, textPlain, 8, uint32_t(name.size()),
                                name.constData());
            // Like Qt, the types go on the window only when XdndEnter cannot carry them all.
            if (offered.size() > 3)
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, typeList, XCB_ATOM_ATOM, 32,
                                    uint32_t(offered.size()), offered.constData());
            xcb_grab_pointer(c, 0, window,
                             XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION, XCB_GRAB_MODE_ASYNC,
                             XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE, press->time);
            xcb_flush(c);
            break;
        }
        case XCB_MOTION_NOTIFY: {
            const auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
            if (!pressed)
                break;
            if (!dragging) {
                dragging = true;
                xcb_set_selection_owner(c, owner, selection, motion->time);
            }
            const xcb_window_t under = awareAt(motion->root_x, motion->root_y);
            if (under != target) {
                if (target != XCB_WINDOW_NONE)
                    message(target, leave, 0, 0, 0, 0);
                target = under;
                waiting = false;
                Writes::say("over " + QByteArray::number(target));
                if (accepted)
                    Writes::say("action 0");
                accepted = false;
                if (target != XCB_WINDOW_NONE)
                    message(target, enter, (5u << 24) | (offered.size() > 3 ? 1u : 0u), offered.value(0),
                            offered.value(1), offered.value(2));
            }
            if (target != XCB_WINDOW_NONE && !(paced && waiting)) {
                message(target, position, 0, (uint32_t(motion->root_x) << 16) | uint32_t(motion->root_y),
                        motion->time, copy);
                waiting = paced;
            }
            break;
        }
        case XCB_BUTTON_RELEASE: {
            const auto* release = reinterpret_cast<xcb_button_release_event_t*>(event);
            if (release->detail != 1 || !pressed)
                break;
            pressed = false;
            waiting = false;
            xcb_ungrab_pointer(c, release->time);
            if (dragging && target != XCB_WINDOW_NONE && accepted) {
                message(target, drop, 0, release->time, 0, 0);
            } else {
                if (target != XCB_WINDOW_NONE)
                    message(target, leave, 0, 0, 0, 0);
                Writes::say("cancelled");
            }
            dragging = false;
            target = XCB_WINDOW_NONE;
            for (const xcb_selection_request_event_t& request : std::as_const(heldTargets))
                answerTargets(request);
            heldTargets.clear();
            xcb_flush(c);
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (m->type == status) {
                waiting = false;
                const bool taken = (m->data.data32[1] & 1) != 0;
                if (taken != accepted)
                    Writes::say("action " + QByteArray::number(int(taken)));
                accepted = taken;
            } else if (m->type == marker) {
                std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                Writes::say("handled " + QByteArray::number(m->data.data32[0]));
            } else if (m->type == next) {
                if (secondStep) {
                    const auto step = std::move(secondStep);
                    secondStep = {};
                    secondStepAt = -1;
                    step();
                } else {
                    ++allowed;
                    putPiece();
                }
            } else if (m->type == finished) {
                const bool taken = (m->data.data32[1] & 1) != 0;
                Writes::say("finished " + QByteArray::number(int(taken)));
                // Like an archive manager: the file is written once the drop is over.
                const QUrl url = QUrl::fromEncoded(askedWhere);
                if (answer == "L" && taken && url.isLocalFile() && setCount > 0) {
                    Writes::writeSet(QFileInfo(url.toLocalFile()).path(), setCount);
                } else if (answer == "L" && taken && url.isLocalFile() && depth > 0) {
                    if (Writes::writeDeep(QFileInfo(url.toLocalFile()).path(), depth,
                                  QFile::encodeName(QFileInfo(QString::fromLocal8Bit(path)).fileName()), content))
                        Writes::say("wrote deep " + QByteArray::number(depth));
                } else if (answer == "X" && taken && url.isLocalFile()) {
                    Writes::runExtractor(path, QFile::encodeName(QFileInfo(url.toLocalFile()).path()));
                } else if (answer == "L" && taken && url.isLocalFile()) {
                    const QString into = QFileInfo(url.toLocalFile()).path() + u'/' +
                                         QFileInfo(QString::fromLocal8Bit(path)).fileName();
                    if (Writes::writeNew(QFile::encodeName(into), content))
                        Writes::say("wrote " + QFile::encodeName(into));
                }
                // Saves that come in two steps, the second let go by a test
                // when gated, or coming after a pause.
                const QByteArray final = QFile::encodeName(url.toLocalFile());
                if ((answer == "A" || answer == "P") && taken && url.isLocalFile()) {
                    const QFileInfo place(url.toLocalFile());
                    const QByteArray temporary = QFile::encodeName(
                        answer == "A" ? place.path() + QStringLiteral("/.") + place.fileName() + QStringLiteral(".XYZ123")
                                      : place.filePath() + QStringLiteral(".part"));
                    if (Writes::writeNew(temporary, content)) {
                        Writes::say("wrote " + temporary);
                        secondStep = [temporary, final] {
                            if (::rename(temporary.constData(), final.constData()) == 0)
                                Writes::say("renamed " + final);
                        };
                    }
                } else if (answer == "Z" && taken && url.isLocalFile()) {
                    if (Writes::writeNew(final, QByteArray())) {
                        Writes::say("emptied " + final);
                        secondStep = [final, &content] {
                            if (Writes::writeOver(final, content))
                                Writes::say("wrote " + final);
                        };
                    }
                } else if (answer == "O" && taken && url.isLocalFile()) {
                    const QFileInfo place(url.toLocalFile());
                    const QString in = inFolder.isEmpty() ? place.path() : place.path() + u'/' + QString::fromLocal8Bit(inFolder);
                    const QByteArray opened = QFile::encodeName(in + u'/' + place.fileName());
                    const qsizetype half = writesHalf ? content.size() / 2 : 0;
                    const int fd = (inFolder.isEmpty() || ::mkdir(QFile::encodeName(in).constData(), 0755) == 0)
                                       ? ::open(opened.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)
                                       : -1;
                    if (fd >= 0 && ::write(fd, content.constData(), size_t(half)) == half) {
                        Writes::say("opened " + opened);
                        secondStep = [opened, fd, rest = content.mid(half)] {
                            if (Writes::finishOpen(fd, rest))
                                Writes::say("wrote " + opened);
                        };
                    }
                } else if (answer == "W" && taken && url.isLocalFile()) {
                    const qsizetype half = content.size() / 2;
                    const int fd =
                        Writes::writeNew(final, content.left(half)) ? ::open(final.constData(), O_WRONLY | O_APPEND) : -1;
                    if (fd >= 0) {
                        Writes::say("half " + final);
                        secondStep = [final, fd, rest = content.mid(half)] {
                            if (Writes::finishOpen(fd, rest))
                                Writes::say("wrote " + final);
                        };
                    }
                }
                if (secondStep && pauseMs >= 0) {
                    secondStepAt = nowMs() + pauseMs;
                } else if (secondStep && !gated) {
                    const auto step = std::move(secondStep);
                    secondStep = {};
                    step();
                }
            }
            break;
        }
        case XCB_SELECTION_REQUEST: {
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            if (request->target == targetsAtom && targetsLate && pressed) {
                heldTargets << *request;
            } else if (request->target == targetsAtom) {
                answerTargets(*request);
            } else if (request->target == uriList && (offersUri || offersWebPicture)) {
                reply(request, uriList, 8, uri.constData(), uint32_t(uri.size()));
            } else if (request->target == png && offersWebPicture) {
                reply(request, png, 8, content.constData(), uint32_t(content.size()));
            } else if (request->target == directSave) {
                const QByteArray where = property(window, directSave);
                Writes::say("asked " + where);
                askedWhere = where;
                const QUrl url = QUrl::fromEncoded(where);
                if (answer == "Q") {
                    reply(request, XCB_ATOM_STRING, 8, "S", 1);
                } else if (answer == "D" && url.isLocalFile()) {
                    archive = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
                    char buffer[65536];
                    while (archive >= 0 && ::read(archive, buffer, sizeof buffer) > 0) {
                    }
                    const QByteArray into = QFile::encodeName(url.toLocalFile());
                    const QByteArray folder = QFile::encodeName(QFileInfo(url.toLocalFile()).path());
                    if (archive >= 0 &&
                        (command->firstMember.isEmpty() || Writes::writeNew(folder + '/' + command->firstMember, content))) {
                        decoding = true;
                        Writes::say("decoding");
                        secondStep = [&, into, held = *request] {
                            decoding = false;
                            const bool wrote = Writes::writeNew(into, content);
                            if (wrote)
                                Writes::say("wrote " + into);
                            ::close(archive);
                            archive = -1;
                            reply(&held, XCB_ATOM_STRING, 8, wrote ? "S" : "E", 1);
                        };
                    } else {
                        reply(request, XCB_ATOM_STRING, 8, "E", 1);
                    }
                } else if (answer == "S") {
                    const QByteArray into = QFile::encodeName(url.toLocalFile());
                    const QString folder = QFileInfo(url.toLocalFile()).path();
                    const bool saved = url.isLocalFile() &&
                                       (setCount > 0 ? Writes::writeSet(folder, setCount) : Writes::writeNew(into, content)) &&
                                       (beside.isEmpty() || Writes::writeNew(QFile::encodeName(folder) + '/' + beside, content));
                    if (saved && gated) {
                        Writes::say("saved " + into);
                        secondStep = [held = *request] { reply(&held, XCB_ATOM_STRING, 8, "S", 1); };
                    } else {
                        reply(request, XCB_ATOM_STRING, 8, saved ? "S" : "E", 1);
                    }
                } else if (answer == "T") {
                    reply(request, XCB_ATOM_STRING, 8, "S", 1);
                    const QByteArray into = QFile::encodeName(url.toLocalFile());
                    const QString folder = QFileInfo(url.toLocalFile()).path();
                    if (url.isLocalFile() && setCount > 0 && gated) {
                        if (Writes::writeSet(folder, setCount / 2))
                            secondStep = [folder, setCount] { Writes::writeSet(folder, setCount, setCount / 2 + 1); };
                    } else if (url.isLocalFile() && setCount > 0) {
                        Writes::writeSet(folder, setCount);
                    } else if (url.isLocalFile() && gated) {
                        secondStep = [into, content] {
                            if (Writes::writeNew(into, content))
                                Writes::say("wrote " + into);
                        };
                    } else if (url.isLocalFile() && Writes::writeNew(into, content)) {
                        Writes::say("wrote " + into);
                    }
                } else if (answer == "G" || answer == "U") {
                    growingPath = QFile::encodeName(url.toLocalFile());
                    growing = url.isLocalFile()
                                  ? ::open(growingPath.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644)
                                  : -1;
                    if (answer == "U" && growing >= 0)
                        heldAsk = *request;
                    else
                        reply(request, XCB_ATOM_STRING, 8, growing >= 0 ? "S" : "E", 1);
                    if (growing >= 0)
                        growPiece();
                } else if (answer == "H") {
                    const bool linked = url.isLocalFile() &&
                                        ::link(path.constData(), QFile::encodeName(url.toLocalFile()).constData()) == 0;
                    reply(request, XCB_ATOM_STRING, 8, linked ? "S" : "E", 1);
                } else if (answer == "L" || answer == "A" || answer == "P" || answer == "Z" || answer == "W" ||
                           answer == "O" || answer == "X") {
                    reply(request, XCB_ATOM_STRING, 8, "S", 1);
                } else if (answer == "F" || answer == "E") {
                    reply(request, XCB_ATOM_STRING, 8, answer.constData(), 1);
                }
                // "none": the target waits in vain.
            } else if (request->target == octets && command->answersAgain) {
                // Its one-letter answer once more, where the bytes were asked for.
                reply(request, XCB_ATOM_STRING, 8, answer.constData(), uint32_t(answer.size()));
            } else if (request->target == octets && command->answersTwice) {
                // The second answer once the target has taken the first: the
                // watch is set before the first answer goes, since the target
                // may take it before a watch set after it begins.
                answerAgain = *request;
                const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, request->requestor, XCB_CW_EVENT_MASK, &watch);
                const QByteArray bytes = handedBytes >= 0 ? Writes::repeated(content, 0, dataSize) : content;
                reply(request, octets, 8, bytes.constData(), uint32_t(bytes.size()));
                xcb_flush(c);
            } else if (request->target == octets && whole) {
                const xcb_atom_t into = request->property != XCB_ATOM_NONE ? request->property : request->target;
                for (qint64 sent = 0; sent < dataSize || sent == 0; sent += pieceSize) {
                    const qint64 count = std::min(pieceSize, dataSize - sent);
                    const QByteArray piece = handedBytes >= 0 ? Writes::repeated(content, sent, count)
                                                              : content.mid(qsizetype(sent), qsizetype(count));
                    xcb_change_property(c, sent == 0 ? XCB_PROP_MODE_REPLACE : XCB_PROP_MODE_APPEND, request->requestor,
                                        into, octets, 8, uint32_t(piece.size()), piece.constData());
                    if (count <= 0)
                        break;
                }
                announce(request, into);
                Writes::say("sent " + QByteArray::number(dataSize));
            } else if (request->target == octets && dataSize <= pieceSize) {
                const QByteArray bytes = handedBytes >= 0 ? Writes::repeated(content, 0, dataSize) : content;
                reply(request, octets, 8, bytes.constData(), uint32_t(bytes.size()));
            } else if (request->target == octets) {
                // Too long for one answer: it goes in pieces, each when the
                // target has taken the one before.
                transfer = Transfer{request->requestor,
                                    request->property != XCB_ATOM_NONE ? request->property : request->target,
                                    octets, dataSize, 0, 0, false, true};
                const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, request->requestor, XCB_CW_EVENT_MASK, &watch);
                const uint32_t size = uint32_t(std::min<qint64>(dataSize, 0xffffffff));
                reply(request, incr, 32, &size, 1);
            } else {
                reply(request, XCB_ATOM_NONE, 8, nullptr, 0);
            }
            break;
        }
        default:
            break;
        }
        std::free(event);
    }
    return 0;
}
