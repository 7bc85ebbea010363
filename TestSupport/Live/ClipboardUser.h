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
    // The process that owns the clipboard now; none when nobody does or the
    // server cannot tell.
    std::optional<qint64> ownerProcess();
    qint64 pid() const { return m_process.processId(); }

private:
    // The program's next line, skipping "lost"; empty when none came in 30 s.
    QByteArray nextLine();

    QProcess m_process;
    QByteArray m_output;
    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
};

} // namespace TestSupport
