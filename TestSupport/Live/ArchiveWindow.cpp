#include "ArchiveWindow.h"

#include "EventWait.h"

#include "Platform/X11/XcbAtoms.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>

#include <cstdlib>

namespace TestSupport {
namespace {

// The managed window whose title contains the part; none when there is none.
xcb_window_t windowNamed(const QByteArray& part)
{
    xcb_connection_t* connection = Platform::X11::qtConnection();
    const xcb_window_t root = Platform::X11::qtRootWindow();
    const xcb_atom_t clients = Platform::X11::internAtom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t wmName = Platform::X11::internAtom(connection, "_NET_WM_NAME");
    xcb_get_property_reply_t* list = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, clients, XCB_ATOM_WINDOW, 0, 256), nullptr);
    xcb_window_t found = XCB_WINDOW_NONE;
    if (list) {
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
        for (int i = 0; i < xcb_get_property_value_length(list) / 4 && found == XCB_WINDOW_NONE; ++i) {
            xcb_get_property_reply_t* name = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, windows[i], wmName, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                nullptr);
            if (name && QByteArray(static_cast<const char*>(xcb_get_property_value(name)),
                                   xcb_get_property_value_length(name))
                            .contains(part))
                found = windows[i];
            std::free(name);
        }
    }
    std::free(list);
    return found;
}

} // namespace

ArchiveWindow::~ArchiveWindow()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}

bool ArchiveWindow::open(const QString& program, const QString& archive)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        m_why = program + QStringLiteral(" is needed (scripts/install-deps)");
        return false;
    }
    m_process.start(path, {archive});
    xcb_window_t window = XCB_WINDOW_NONE;
    const QByteArray title = QFileInfo(archive).fileName().toUtf8();
    if (!waitFor([&] { return (window = windowNamed(title)) != XCB_WINDOW_NONE; })) {
        m_why = program + QStringLiteral("'s window did not come: ") +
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

std::optional<QPoint> ArchiveWindow::waitUntilShows(const std::function<bool(QPoint topLeft)>& shows) const
{
    QPoint at;
    if (!waitFor([&] {
            at = topLeft();
            return shows(at);
        }))
        return std::nullopt;
    return at;
}

bool ArchiveWindow::inked(const QRect& area)
{
    const QImage seen =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    bool dark = false;
    bool light = false;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            const int gray = qGray(seen.pixel(x, y));
            dark = dark || gray < 96;
            light = light || gray > 200;
        }
    }
    return dark && light;
}

bool ArchiveWindow::lit(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0).hsvSaturation() >
           180;
}

} // namespace TestSupport
