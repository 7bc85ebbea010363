#pragma once

// The real kesp program on this X server, started afresh with a home,
// settings, Downloads and temporary folder of its own, and watched from
// outside as a person sees it: where its notch panel lies, where the panel
// takes the pointer (its input shape) and whether it shows.
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

namespace TestSupport {

class KespProgram {
public:
    // The panel the island lives in: 860 x 560, hanging from the top of the screen.
    static constexpr QSize panelSize{860, 560};

    // `program` is the kesp binary; with `cores` (a taskset list) it runs
    // held to those cores.
    KespProgram(QString program, QString home, QString cores = {});
    ~KespProgram();
    KespProgram(const KespProgram&) = delete;
    KespProgram& operator=(const KespProgram&) = delete;

    QString downloads() const { return m_home + QStringLiteral("/Downloads"); }
    QString temporary() const { return m_home + QStringLiteral("/tmp"); }

    // Starts it; whether it started.
    [[nodiscard]] bool start();
    // Returns once a fresh start has greeted the new user, as it does once it
    // watches the desktop's drags; false when its welcome window never came.
    [[nodiscard]] bool waitUntilWelcomed();
    // Asks it to end (SIGTERM), and kills it after 30 s.
    void stop();
    // Until it has ended by itself; false when it had not within `milliseconds`.
    bool waitForEnd(int milliseconds) { return m_process.waitForFinished(milliseconds); }
    // How it ended: its exit status, or -1 when a signal ended it.
    int exitStatus() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    bool running() const { return m_process.state() == QProcess::Running; }
    // Its process id; 0 when it does not run.
    qint64 pid() const { return m_process.processId(); }
    // All it has printed so far, standard output and error together.
    QByteArray output();

    // The panel's window, once the program has made it; none before.
    xcb_window_t panel();
    // Where the panel lies on the screen; empty before it is made.
    QRect panelFrame();
    // Where the panel takes the pointer now (its input shape), in its own
    // coordinates; empty while it lets everything through, or before it is made.
    QRegion inputRegion() { return shape(XCB_SHAPE_SK_INPUT); }
    // Whether a drag at the point (panel coordinates) reaches the panel: the
    // point lies where it takes the pointer and where it is drawn at all
    // (without a compositing manager the panel is cut to the island's outline).
    bool reaches(const QPoint& point) { return (inputRegion() & shape(XCB_SHAPE_SK_BOUNDING)).contains(point); }
    // Whether the panel is mapped.
    bool panelShown();

private:
    QRegion shape(xcb_shape_kind_t kind);

    QString m_program;
    QString m_home;
    QString m_cores;
    QProcess m_process;
    QByteArray m_output;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_panel = XCB_WINDOW_NONE;
};

} // namespace TestSupport
