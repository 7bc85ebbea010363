#pragma once

// Another program on the test's X server, beside the one under test: a drag
// source that starts a real XDND drag of its files when the left button is
// pressed in its window and moved (it prints "action <action>" each time the
// target's answer changes the drop's action, "dropped <action>" when the drag
// ends), or a drop target that takes drops over XDND and prints what each
// carried ("uri <uri>" lines, then "dropped <count>"). Each prints its X
// window ("window <id>") and "ready" once its window is up, and answers a
// marker sent to that window (a client message) once it has handled every X
// event before it and the server has every request it made before it
// ("handled <n>"): so a test waits until the program has seen its input,
// never for a time. The program ends with this object.
#include <xcb/xcb.h>

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QStringList>

namespace TestSupport {

class OtherProgram {
public:
    OtherProgram() = default;
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // A drag source for the files, its window at 100,100 sized 240 x 240;
    // whether it started and said it is ready. A busy source is busy
    // elsewhere as each drag begins: having read the move that begins it, it
    // prints "busy" and reads nothing more until goOn().
    [[nodiscard]] bool startDragSource(const QStringList& files, bool busy = false);
    // A source that promises a file through direct save, its window at
    // 100,100 sized 240 x 240: it proposes the name, answers as told ("S",
    // "T", "G", "U", "L", "A", "P", "Z", "W", "O", "X", "H", "F": it could
    // not save there and hands the bytes over, "E": it failed, or "none")
    // and writes or hands over the
    // bytes of the file; the options as TestSupport/Live/DirectSaveSourceCommand.h
    // tells ("uri": it offers that file as a plain file too; "web": the
    // file's bytes as a picture with a web address, as a browser offers a
    // picture on a page; "late": it tells its types only once it has
    // dropped; "apart": it owns the drag's selection through a hidden window
    // of its own, as Chromium does; "own", "bytes=N", "piece=N", "gated",
    // "pause=MS", "set=N", "beside=NAME", "in=NAME", "half", "depth=N").
    // Whether it started and said it is ready.
    [[nodiscard]] bool startDirectSaveSource(const QByteArray& name, const QString& answer, const QString& file,
                                             const QStringList& options = {});
    // A drop target whose window has the frame; whether it started and said it is ready.
    [[nodiscard]] bool startDropTarget(const QRect& frame);

    // All the program has printed so far.
    QByteArray output();
    // The URIs a drop target was given, in order, as they were printed.
    QStringList droppedUris();
    // Whether a drag source was last told that the target takes the drop.
    bool dropTaken();
    // The program's window, as it printed it.
    xcb_window_t window() const { return m_window; }
    // The program's process.
    qint64 pid() const { return m_process.processId(); }
    // Lets a gated direct-save source put up one more piece, or take the
    // second step of a save it makes in two.
    bool allowPiece();
    // Lets a busy drag source begin the drag it is holding back.
    bool goOn();
    // Returns once the program has handled every X event sent to it before
    // the call (the pointer's moves that XTestInput made, what this program
    // sent it) and the server has every request it made in answer; false
    // when that never came within ms. Call on the main thread.
    [[nodiscard]] bool waitUntilHandled(int ms = 30000);
    // The same, while this program handles none of its own events: what the
    // X server sent it meanwhile waits until the test next runs the event loop.
    [[nodiscard]] bool waitUntilHandledHoldingEvents(int ms = 30000);
    // Returns once the program has printed the line (as "busy"), while this
    // program handles none of its own events; false when it never did within ms.
    [[nodiscard]] bool waitForLineHoldingEvents(const QByteArray& line, int ms = 30000);
    // For a drag source whose drag is over a window of this program: returns
    // once the program has handled the pointer's moves so far, this program
    // has handled the XdndPosition it sent for them, and the program has
    // handled this program's answer (XdndStatus). Then dropTaken() says what
    // the source was told about the latest point. (A drag this program makes
    // over a drop target program is waited for the other way round:
    // waitForXEvents(), the target's waitUntilHandled(), waitForXEvents().)
    [[nodiscard]] bool waitUntilAnswered(int ms = 30000);
    void stop();

private:
    bool start(const QString& program, const QStringList& arguments);
    // Sends the program's window a client message of the type, on this
    // program's own connection.
    bool send(const char* type, uint32_t value);
    // Sends the next marker; the line that answers it, or empty when it could not be sent.
    QByteArray sendMarker();

    QProcess m_process;
    QByteArray m_output;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    quint64 m_markers = 0;
};

} // namespace TestSupport
