#include "FileManagerWindow.h"

#include "EventWait.h"
#include "ManagedWindow.h"

#include "Platform/X11/XcbAtoms.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <cstdlib>

namespace TestSupport {
namespace {

// Whether the window says it takes XDND drops: a GTK program marks its
// window once a widget in it takes drops.
bool takesDrops(xcb_window_t window)
{
    xcb_connection_t* connection = Platform::X11::qtConnection();
    const xcb_atom_t aware = Platform::X11::internAtom(connection, "XdndAware");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, aware, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    const bool takes = reply && reply->type != XCB_NONE;
    std::free(reply);
    return takes;
}

} // namespace

FileManagerWindow::~FileManagerWindow() { stop(); }

void FileManagerWindow::stop()
{
    for (QProcess* process : {&m_process, &m_bus}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->kill();
        process->waitForFinished();
    }
}

bool FileManagerWindow::startBus()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        m_why = QStringLiteral("dbus-daemon is needed (scripts/install-deps)");
        return false;
    }
    m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // The bus prints its address once it listens.
    if (!waitFor([&] { return m_bus.canReadLine() || m_bus.state() == QProcess::NotRunning; }) || !m_bus.canReadLine()) {
        m_why = QStringLiteral("the session bus did not start: ") + QString::fromLocal8Bit(m_bus.readAllStandardError());
        return false;
    }
    return true;
}

bool FileManagerWindow::open(const QString& program, const QString& folder)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        m_why = program + QStringLiteral(" is needed (scripts/install-deps)");
        return false;
    }
    if (!m_home.isValid() || !startBus())
        return false;
    const QString address = QString::fromUtf8(m_bus.readLine().trimmed());
    QDir home(m_home.path());
    for (const char* name : {"config", "cache", "data", "run"})
        home.mkpath(QString::fromLatin1(name));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                    QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    // Plain local files, without the virtual file system's daemons, mounts
    // and volume watchers, and without the accessibility bus.
    environment.insert(QStringLiteral("GIO_USE_VFS"), QStringLiteral("local"));
    environment.insert(QStringLiteral("GIO_USE_VOLUME_MONITOR"), QStringLiteral("unix"));
    environment.insert(QStringLiteral("GVFS_DISABLE_FUSE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    const QStringList arguments = program == u"pcmanfm" ? QStringList{QStringLiteral("--no-desktop"), folder}
                                                        : QStringList{folder};
    m_process.start(path, arguments);
    const QByteArray title = QFileInfo(folder).fileName().toUtf8();
    xcb_window_t window = XCB_WINDOW_NONE;
    waitFor([&] {
        window = managedWindowNamed(title);
        return (window != XCB_WINDOW_NONE && takesDrops(window)) || m_process.state() == QProcess::NotRunning;
    });
    if (window == XCB_WINDOW_NONE || !takesDrops(window)) {
        m_why = program +
                (m_process.state() == QProcess::NotRunning
                     ? QStringLiteral(" ended (exit status %1) before its window came: ").arg(m_process.exitCode())
                     : QStringLiteral("'s window did not come or takes no drops: ")) +
                QString::fromLocal8Bit(errors());
        return false;
    }
    m_window = window;
    return true;
}

std::optional<QPoint> FileManagerWindow::emptyPlace() const
{
    if (m_window == XCB_WINDOW_NONE)
        return std::nullopt;
    xcb_connection_t* connection = Platform::X11::qtConnection();
    QRect frame;
    // Drawn: its names show dark on a light ground (a window not drawn yet is black).
    const bool drawn = waitFor([&] {
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, m_window, Platform::X11::qtRootWindow(), 0, 0), nullptr);
        xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, m_window), nullptr);
        if (origin && size)
            frame = QRect(origin->dst_x, origin->dst_y, size->width, size->height);
        std::free(origin);
        std::free(size);
        return frame.isValid() && showsInk(frame);
    });
    if (!drawn)
        return std::nullopt;
    // Right of the side pane, above the status bar, below and right of where
    // the first files are laid out.
    return frame.topLeft() + QPoint(frame.width() * 3 / 4, frame.height() * 2 / 3);
}

QByteArray FileManagerWindow::errors()
{
    m_errors += m_process.readAllStandardError();
    return m_errors;
}

} // namespace TestSupport
