#include "ArchiveWindow.h"

#include "EventWait.h"
#include "ManagedWindow.h"
#include "XTestInput.h"

#include "Platform/X11/WindowProcess.h"
#include "Platform/X11/XcbAtoms.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>

#include <cstdlib>

#include <X11/keysym.h>

#include <sys/file.h>
#include <unistd.h>

namespace TestSupport {
namespace {

// Whether the process shows a window of its own beside the one given (a
// progress dialog over its list, which would take a click meant for a row).
bool showsAnotherWindow(qint64 pid, xcb_window_t besides)
{
    xcb_connection_t* connection = Platform::X11::qtConnection();
    const xcb_atom_t clients = Platform::X11::internAtom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t pidAtom = Platform::X11::internAtom(connection, "_NET_WM_PID");
    xcb_get_property_reply_t* list = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, Platform::X11::qtRootWindow(), clients, XCB_ATOM_WINDOW, 0, 256),
        nullptr);
    bool shows = false;
    if (list) {
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
        for (int i = 0; i < xcb_get_property_value_length(list) / 4 && !shows; ++i) {
            if (windows[i] == besides)
                continue;
            xcb_get_property_reply_t* owner = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, windows[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            shows = owner && xcb_get_property_value_length(owner) == 4 &&
                    *static_cast<const quint32*>(xcb_get_property_value(owner)) == quint32(pid);
            std::free(owner);
        }
    }
    std::free(list);
    return shows;
}

// Whether the screen's pixel is of a strong colour there (a lit button, a
// picked row), not a pale or grey one.
bool lit(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0).hsvSaturation() >
           180;
}

// Where each program draws, from its window's top left, on Debian 12 in
// openbox: the first row's name, the box its ink shows in, and the red stop
// button that is lit while the archive is being read (a drag is not started
// until then), and where ink shows once the window takes input again
// (engrampa greys its location bar's "/" from the read until the list is
// ready for a click; unset: nothing to wait for). A program reading a large
// archive also shows a progress window over its list, which is waited away.
struct Layout {
    QPoint name;
    QRect ink;  // around the name
    QPoint stop;
    QRect ready;
};

std::optional<Layout> layoutOf(const QString& program)
{
    if (program == u"xarchiver")  // 0.5.4.20: the list right of the archive tree
        return Layout{{259, 152}, {-60, -6, 200, 12}, {360, 48}, {}};
    if (program == u"engrampa")  // 1.26: below the menu, toolbar, location bar and the list's heading
        return Layout{{68, 147}, {0, -6, 80, 12}, {438, 46}, {318, 79, 14, 16}};
    if (program == u"file-roller")  // 43: drawn by itself, inside a shadow; nothing is lit while it reads
        return Layout{{70, 137}, {-30, -6, 80, 12}, {300, 300}, {}};
    return std::nullopt;
}

// How far apart each program draws the rows of its list, on Debian 12 in
// openbox; 0 where that has not been measured.
int rowStepOf(const QString& program)
{
    if (program == u"file-roller" || program == u"engrampa")  // 43; 1.26
        return 26;
    return 0;
}

} // namespace

ArchiveWindow::~ArchiveWindow()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}

bool ArchiveWindow::takeTurn(const QString& program)
{
    if (program != u"xarchiver")
        return true;
    // Beside xarchiver's own socket, which is in /tmp whatever TMPDIR says;
    // the kernel lets go of the lock when its holder ends, however it ends.
    m_turn.setFileName(QStringLiteral("/tmp/kesp-xarchiver-%1.turn").arg(::getuid()));
    if (!m_turn.open(QIODevice::ReadWrite)) {
        m_why = QStringLiteral("the lock ") + m_turn.fileName() + QStringLiteral(" could not be opened: ") +
                m_turn.errorString();
        return false;
    }
    if (waitFor([&] { return ::flock(m_turn.handle(), LOCK_EX | LOCK_NB) == 0; }, 60000))
        return true;
    m_why = QStringLiteral("another test's xarchiver still runs");
    return false;
}

bool ArchiveWindow::open(const QString& program, const QString& archive)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        m_why = program + QStringLiteral(" is needed (scripts/install-deps)");
        return false;
    }
    if (!layoutOf(program)) {
        m_why = QStringLiteral("where ") + program + QStringLiteral(" draws its list is not known");
        return false;
    }
    if (!takeTurn(program))
        return false;
    m_program = program;
    m_process.start(path, {archive});
    xcb_window_t window = XCB_WINDOW_NONE;
    const QByteArray title = QFileInfo(archive).fileName().toUtf8();
    // A program that ends first (one that handed the archive to an instance
    // elsewhere, or failed) shows no window here.
    waitFor([&] {
        return (window = managedWindowNamed(title)) != XCB_WINDOW_NONE || m_process.state() == QProcess::NotRunning;
    });
    if (window == XCB_WINDOW_NONE) {
        m_why = program +
                (m_process.state() == QProcess::NotRunning
                     ? QStringLiteral(" ended (exit status %1) before its window came: ").arg(m_process.exitCode())
                     : QStringLiteral("'s window did not come: ")) +
                QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }
    m_window = window;
    return true;
}

QPoint ArchiveWindow::topLeft() const
{
    xcb_connection_t* connection = Platform::X11::qtConnection();
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, m_window, Platform::X11::qtRootWindow(), 0, 0), nullptr);
    if (!origin)
        return {};
    const QPoint at(origin->dst_x, origin->dst_y);
    std::free(origin);
    return at;
}

std::optional<QPoint> ArchiveWindow::firstRow() const
{
    const std::optional<Layout> layout = layoutOf(m_program);
    if (!layout || m_window == XCB_WINDOW_NONE)
        return std::nullopt;
    QPoint row;
    const bool listed = waitFor([&] {
        const QPoint at = topLeft();
        row = at + layout->name;
        return !lit(at + layout->stop) && showsInk(layout->ink.translated(row)) &&
               (layout->ready.isNull() || showsInk(layout->ready.translated(at))) &&
               !showsAnotherWindow(m_process.processId(), m_window);
    });
    return listed ? std::optional<QPoint>(row) : std::nullopt;
}

std::optional<QPoint> ArchiveWindow::nextRow(QPoint row) const
{
    const int step = rowStepOf(m_program);
    return step > 0 ? std::optional<QPoint>(row + QPoint(0, step)) : std::nullopt;
}

bool ArchiveWindow::pickFirstTwo(XTestInput& hand, QPoint first) const
{
    const std::optional<QPoint> second = nextRow(first);
    if (!second)
        return false;
    // The click goes to the second row: a press on the first soon after
    // (the drag that follows) would be a double click there, which opens
    // the member instead.
    hand.moveTo(*second);
    hand.press();
    hand.release();
    if (!waitFor([&] { return picked(*second); }))
        return false;
    // Shift and Up take the row above into the pick too: the first two rows
    // alone, however many the list holds.
    return hand.pressKeys({XK_Shift_L, XK_Up}) && waitFor([&] { return picked(first) && picked(*second); });
}

bool ArchiveWindow::picked(QPoint row) { return lit(row + QPoint(120, 0)); }

std::optional<qint64> ArchiveWindow::process() const
{
    return Platform::X11::WindowProcess::of(Platform::X11::qtConnection(), m_window);
}

} // namespace TestSupport
