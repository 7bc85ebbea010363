// A small program that uses the clipboard the way a person's other programs
// do, written by hand on xcb: it copies (takes CLIPBOARD and hands its text
// to whoever asks) and pastes (asks CLIPBOARD's owner for its text), each on
// a line read from its input:
//   copy <text, percent-encoded>   prints "copied" once the X server has it
//                                  as the owner, or "not copied"
//   paste                          prints "pasted <text, percent-encoded>",
//                                  or "pasted none" when nobody gave any
//   paste ahead <ms>               the same, asking at a time that many
//                                  milliseconds ahead of the server's, as a
//                                  program whose clock runs ahead does
//   grab <when>                    grabs the X server, prints "grabbed", and
//                                  holds the grab until the line "release";
//                                  meanwhile each line "ask <count>" asks for
//                                  the clipboard that many times at once
//   flood <count>                  asks <count> times at once, no grab
// After a grab and a flood it prints, once every ask was answered,
// "answered <served> <refused> <text of the last served, percent-encoded>".
// <when> is the time the asks carry: "now" (the server's time just given),
// "ahead <ms>" (that far ahead of it) or "before-take" (a millisecond before
// the time the clipboard's owner says it took the clipboard at).
// It takes the clipboard and asks for it with the time of an event the
// server has just sent it, as a program does with the time of the Ctrl+C
// that copied or the Ctrl+V that pastes. It prints
// "ready" once it can take lines, and "lost" when another program has taken
// the clipboard from it.
#include "TestSupport/Live/SelectionAnswer.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace {

xcb_connection_t* c = nullptr;
xcb_window_t window = XCB_WINDOW_NONE;
xcb_atom_t clipboard = XCB_ATOM_NONE;
xcb_atom_t targets = XCB_ATOM_NONE;
xcb_atom_t utf8 = XCB_ATOM_NONE;
xcb_atom_t timestampAtom = XCB_ATOM_NONE;
xcb_atom_t stamp = XCB_ATOM_NONE;
xcb_atom_t pasted = XCB_ATOM_NONE;

QByteArray held;                      // the text this program copied last
xcb_timestamp_t heldSince = XCB_CURRENT_TIME;
bool owns = false;
// The time of this program's latest paste.
xcb_timestamp_t lastPaste = XCB_CURRENT_TIME;

// Set by the events handled: the time of the latest stamp, the answer to
// the latest paste (none: the owner refused), and the answers counted since
// a grab's or a flood's asks began.
xcb_timestamp_t stamped = XCB_CURRENT_TIME;
bool answered = false;
bool answerHasText = false;
int served = 0;
int refused = 0;

// Lines read from the input and not yet taken.
QByteArray input;

void say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

void answer(const xcb_selection_request_event_t* request)
{
    const xcb_atom_t into = request->property != XCB_ATOM_NONE ? request->property : request->target;
    bool given = owns && request->selection == clipboard &&
                 (request->time == XCB_CURRENT_TIME || request->time >= heldSince);
    if (given && request->target == targets) {
        const xcb_atom_t offered[] = {targets, timestampAtom, utf8, XCB_ATOM_STRING};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, into, XCB_ATOM_ATOM, 32, 4, offered);
    } else if (given && request->target == timestampAtom) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, into, XCB_ATOM_INTEGER, 32, 1, &heldSince);
    } else if (given && (request->target == utf8 || request->target == XCB_ATOM_STRING)) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, into, request->target, 8,
                            uint32_t(held.size()), held.constData());
    } else {
        given = false;
    }
    TestSupport::announceSelection(c, request, given ? into : xcb_atom_t(XCB_ATOM_NONE));
}

void handle(xcb_generic_event_t* event)
{
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (notify->window == window && notify->atom == stamp)
            stamped = notify->time;
        break;
    }
    case XCB_SELECTION_REQUEST:
        answer(reinterpret_cast<xcb_selection_request_event_t*>(event));
        break;
    case XCB_SELECTION_CLEAR:
        if (reinterpret_cast<xcb_selection_clear_event_t*>(event)->selection == clipboard && owns) {
            owns = false;
            say("lost");
        }
        break;
    case XCB_SELECTION_NOTIFY: {
        auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
        if (notify->requestor == window && notify->selection == clipboard) {
            answered = true;
            answerHasText = notify->property != XCB_ATOM_NONE;
            ++(answerHasText ? served : refused);
        }
        break;
    }
    default:
        break;
    }
}

// Handles events until the condition holds; false when the connection broke.
bool handleUntil(const std::function<bool()>& condition)
{
    xcb_flush(c);
    while (!condition()) {
        xcb_generic_event_t* event = xcb_wait_for_event(c);
        if (!event)
            return false;
        handle(event);
        std::free(event);
    }
    return true;
}

// A time the server has just given: a change of a property of our own
// window comes back with the server's time of the change.
xcb_timestamp_t serverTime()
{
    stamped = XCB_CURRENT_TIME;
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, stamp, XCB_ATOM_INTEGER, 32, 0, nullptr);
    handleUntil([] { return stamped != XCB_CURRENT_TIME; });
    return stamped;
}

void copy(const QByteArray& text)
{
    held = text;
    // A copy comes after any paste before it, as a person's Ctrl+C does,
    // never in the same millisecond: a program that read the paste's time
    // has not read of the copy.
    do
        heldSince = serverTime();
    while (lastPaste != XCB_CURRENT_TIME && int32_t(heldSince - lastPaste) <= 0);
    xcb_set_selection_owner(c, window, clipboard, heldSince);
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    owns = reply && reply->owner == window;
    std::free(reply);
    say(owns ? "copied" : "not copied");
}

void paste(xcb_timestamp_t ahead)
{
    answered = false;
    xcb_delete_property(c, window, pasted);
    lastPaste = serverTime();
    xcb_convert_selection(c, window, clipboard, utf8, pasted, lastPaste + ahead);
    handleUntil([] { return answered; });
    if (!answerHasText) {
        say("pasted none");
        return;
    }
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 1, window, pasted, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr);
    const QByteArray text =
        reply ? QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply))
              : QByteArray();
    std::free(reply);
    say("pasted " + text.toPercentEncoding());
}

// The text in the property the answers are put in; empty when none is.
QByteArray pastedText()
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, pasted, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr);
    const QByteArray text =
        reply ? QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply))
              : QByteArray();
    std::free(reply);
    return text;
}

// The time the clipboard's owner says it took the clipboard at; none when
// it does not say.
std::optional<xcb_timestamp_t> ownersTake()
{
    answered = false;
    xcb_delete_property(c, window, pasted);
    xcb_convert_selection(c, window, clipboard, timestampAtom, pasted, serverTime());
    handleUntil([] { return answered; });
    xcb_get_property_reply_t* reply =
        answerHasText
            ? xcb_get_property_reply(c, xcb_get_property(c, 0, window, pasted, XCB_ATOM_INTEGER, 0, 1), nullptr)
            : nullptr;
    std::optional<xcb_timestamp_t> time;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        time = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return time;
}

// The time an ask carries, by <when>; none when <when> names none.
std::optional<xcb_timestamp_t> askTime(const QByteArray& when)
{
    if (when == "now")
        return serverTime();
    if (when.startsWith("ahead "))
        return serverTime() + when.mid(6).toUInt();
    if (when == "before-take") {
        const std::optional<xcb_timestamp_t> take = ownersTake();
        return take ? std::optional<xcb_timestamp_t>(*take - 1) : std::nullopt;
    }
    return std::nullopt;
}

// Asks start afresh: nothing answered, nothing in the property.
void beginAsks()
{
    served = refused = 0;
    xcb_delete_property(c, window, pasted);
}

void ask(xcb_timestamp_t time)
{
    xcb_convert_selection(c, window, clipboard, utf8, pasted, time);
}

// Once the answers to `asked` asks came.
void sayAnswers(int asked)
{
    handleUntil([asked] { return served + refused >= asked; });
    say("answered " + QByteArray::number(served) + ' ' + QByteArray::number(refused) + ' ' +
        pastedText().toPercentEncoding());
}

// The next whole line of the input, reading what has come; none yet.
std::optional<QByteArray> takeLine()
{
    const qsizetype end = input.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    const QByteArray line = input.left(end);
    input.remove(0, end + 1);
    return line;
}

// Reads what the input has; false at its end.
bool readInput()
{
    char bytes[4096];
    const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (count <= 0)
        return false;
    input.append(bytes, count);
    return true;
}

void grab(const QByteArray& when)
{
    // Known before the grab: the owner cannot answer while it is held.
    const std::optional<xcb_timestamp_t> time = askTime(when);
    if (!time) {
        say("not grabbed");
        return;
    }
    beginAsks();
    xcb_grab_server(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    say("grabbed");
    int asked = 0;
    for (bool released = false; !released;) {
        while (const std::optional<QByteArray> line = takeLine()) {
            if (line->startsWith("ask ")) {
                const int count = line->mid(4).toInt();
                for (int i = 0; i < count; ++i)
                    ask(*time);
                asked += count;
                xcb_flush(c);
            }
            released = released || *line == "release";
        }
        if (!released && !readInput())
            break;
    }
    xcb_ungrab_server(c);
    sayAnswers(asked);
}

void flood(int count)
{
    beginAsks();
    const xcb_timestamp_t time = serverTime();
    for (int i = 0; i < count; ++i)
        ask(time);
    sayAnswers(count);
}

} // namespace

int main()
{
    int screenNumber = 0;
    c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    clipboard = atom("CLIPBOARD");
    targets = atom("TARGETS");
    utf8 = atom("UTF8_STRING");
    timestampAtom = atom("TIMESTAMP");
    stamp = atom("_KESP_TEST_STAMP");
    pasted = atom("_KESP_TEST_PASTED");
    say("ready");

    // Lines from the input and events from the server, whichever comes.
    for (;;) {
        xcb_flush(c);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            handle(event);
            std::free(event);
        }
        pollfd watch[2] = {{STDIN_FILENO, POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
        if (::poll(watch, 2, -1) < 0 || xcb_connection_has_error(c))
            return 1;
        if (watch[0].revents == 0)
            continue;
        if (!readInput())
            return 0;
        while (const std::optional<QByteArray> taken = takeLine()) {
            const QByteArray& line = *taken;
            if (line.startsWith("copy "))
                copy(QByteArray::fromPercentEncoding(line.mid(5)));
            else if (line == "paste")
                paste(0);
            else if (line.startsWith("paste ahead "))
                paste(xcb_timestamp_t(line.mid(12).toUInt()));
            else if (line.startsWith("grab "))
                grab(line.mid(5));
            else if (line.startsWith("flood "))
                flood(line.mid(6).toInt());
        }
    }
}
