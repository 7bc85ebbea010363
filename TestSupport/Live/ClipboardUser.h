#pragma once

// Another program on the test's X server that uses the clipboard as a
// person's other programs do (TestSupport/Live/ClipboardProgram.cpp): it
// copies words (takes CLIPBOARD with the time of an event the server has
// just sent it, as after a Ctrl+C) and pastes (asks CLIPBOARD's owner for
// its text). Together with who owns the clipboard, as the X server tells
// anyone who asks, that is the truth about the clipboard from outside the
// program under test. Each call waits for the program's answer, never for a
// time, running the event loop meanwhile. The program ends with this object.
#include <xcb/xcb.h>

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <optional>

namespace TestSupport {

class ClipboardUser {
public:
    // What a grab's or a flood's asks got, once all were answered.
    struct Answers {
        int served = 0;
        int refused = 0;
        QString text;  // what the last one served was given
    };
    // The time the asks of a grab carry.
    enum class AskedAt {
        serverTime,       // the X server's, just given
        tenMinutesAhead,  // ahead of it, as a program whose clock runs ahead
        beforeTheTake,    // a moment before the clipboard's owner took it
    };

    ClipboardUser();
    ~ClipboardUser();
    ClipboardUser(const ClipboardUser&) = delete;
    ClipboardUser& operator=(const ClipboardUser&) = delete;

    // Starts the program; whether it said it is ready.
    [[nodiscard]] bool start();
    // Copies the text; whether the X server made the program the clipboard's owner.
    [[nodiscard]] bool copy(const QString& text);
    // What a paste gives now: the owner's text; none when nobody gave any
    // (or the program did not answer). With `aheadMs`, the program asks at a
    // time that far ahead of the X server's, as one whose clock runs ahead.
    std::optional<QString> paste(int aheadMs = 0);
    // Has the program grab the X server; whether it holds it. Its asks
    // while it holds it carry the time `at`.
    [[nodiscard]] bool grab(AskedAt at);
    // Has the program, holding the grab, ask for the clipboard `count` times
    // at once. Waits for nothing: the asks go out as the event loop runs.
    [[nodiscard]] bool askWhileGrabbing(int count);
    // Lets the grab go; what the asks got, once all were answered.
    std::optional<Answers> release();
    // Asks `count` times at once, without a grab; what they got.
    std::optional<Answers> flood(int count);
    // The process that owns the clipboard now; none when nobody does or the
    // server cannot tell.
    std::optional<qint64> ownerProcess();
    qint64 pid() const { return m_process.processId(); }

private:
    // The program's next line, skipping "lost"; empty when none came in 30 s.
    QByteArray nextLine();
    // The program's "answered" line read.
    std::optional<Answers> answers();

    QProcess m_process;
    QByteArray m_output;
    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
};

} // namespace TestSupport
