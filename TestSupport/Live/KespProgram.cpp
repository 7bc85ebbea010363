#include "TestSupport/Live/KespProgram.h"

#include "TestSupport/Live/Desktop.h"

#include <QDir>
#include <QProcessEnvironment>

#include <cstdlib>

namespace TestSupport {

KespProgram::KespProgram(QString program, QString home, QString cores)
    : m_program(std::move(program)), m_home(std::move(home)), m_cores(std::move(cores))
{
    m_connection = xcb_connect(nullptr, nullptr);
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

KespProgram::~KespProgram()
{
    stop();
    xcb_disconnect(m_connection);
}

bool KespProgram::start()
{
    for (const char* folder : {"Downloads", "tmp", ".config", ".local/share", ".cache"})
        QDir(m_home).mkpath(QString::fromLatin1(folder));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("TMPDIR"), temporary());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // The desktop's own clipboard, which other programs see, not the test
    // run's in-memory stand-in.
    environment.remove(QStringLiteral("KESP_CLIPBOARD"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // taskset replaces itself with the program, which keeps its process id.
    if (m_cores.isEmpty())
        m_process.start(m_program, {});
    else
        m_process.start(QStringLiteral("taskset"), {QStringLiteral("-c"), m_cores, m_program});
    return m_process.waitForStarted();
}

bool KespProgram::waitUntilWelcomed()
{
    Desktop desk;
    return desk.isUsable() &&
           desk.waitFor([&] { return desk.titles().join(u'\n').contains(QStringLiteral("Welcome to")); });
}

void KespProgram::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QByteArray KespProgram::output()
{
    m_output += m_process.readAll();
    return m_output;
}

xcb_window_t KespProgram::panel()
{
    if (m_panel != XCB_WINDOW_NONE)
        return m_panel;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
    if (!tree)
        return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && m_panel == XCB_WINDOW_NONE; ++i) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr);
        if (geometry && geometry->width == panelSize.width() && geometry->height == panelSize.height() &&
            geometry->y == 0)
            m_panel = children[i];
        std::free(geometry);
    }
    std::free(tree);
    return m_panel;
}

QRect KespProgram::panelFrame()
{
    const xcb_window_t window = panel();
    if (window == XCB_WINDOW_NONE)
        return {};
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    QRect frame;
    if (geometry)
        frame = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
    std::free(geometry);
    return frame;
}

bool KespProgram::panelShown()
{
    const xcb_window_t window = panel();
    if (window == XCB_WINDOW_NONE)
        return false;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return shown;
}

QRegion KespProgram::shape(xcb_shape_kind_t kind)
{
    const xcb_window_t window = panel();
    if (window == XCB_WINDOW_NONE)
        return {};
    xcb_shape_get_rectangles_reply_t* reply =
        xcb_shape_get_rectangles_reply(m_connection, xcb_shape_get_rectangles(m_connection, window, kind), nullptr);
    QRegion region;
    if (reply) {
        const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply);
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
            region += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    }
    std::free(reply);
    return region;
}

} // namespace TestSupport
