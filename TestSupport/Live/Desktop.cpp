#include "Desktop.h"

#include <cstdlib>
#include <cstring>

namespace TestSupport {

Desktop::Desktop()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    if (isUsable())
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

Desktop::~Desktop()
{
    xcb_disconnect(m_connection);
}

bool Desktop::isUsable() const
{
    return !xcb_connection_has_error(m_connection);
}

bool Desktop::windowManagerRuns()
{
    return isUsable() && !windows("_NET_SUPPORTING_WM_CHECK").isEmpty();
}

QString Desktop::activeTitle()
{
    const QList<xcb_window_t> active = windows("_NET_ACTIVE_WINDOW");
    return active.isEmpty() || active.first() == XCB_WINDOW_NONE ? QString() : title(active.first());
}

qint64 Desktop::activeProcess()
{
    const QList<xcb_window_t> active = windows("_NET_ACTIVE_WINDOW");
    if (active.isEmpty() || active.first() == XCB_WINDOW_NONE)
        return 0;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, active.first(), atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    qint64 pid = 0;
    if (reply && xcb_get_property_value_length(reply) >= 4)
        pid = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return pid;
}

QStringList Desktop::titles()
{
    QStringList all;
    for (xcb_window_t window : windows("_NET_CLIENT_LIST"))
        all << title(window);
    return all;
}

xcb_atom_t Desktop::atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

QList<xcb_window_t> Desktop::windows(const char* property)
{
    QList<xcb_window_t> found;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, atom(property), XCB_ATOM_WINDOW, 0, 1024), nullptr);
    if (reply) {
        const auto* values = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
        for (int i = 0; i < count; ++i)
            found << values[i];
    }
    std::free(reply);
    return found;
}

QString Desktop::title(xcb_window_t window)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024),
        nullptr);
    QString text;
    if (reply)
        text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                 xcb_get_property_value_length(reply));
    std::free(reply);
    return text;
}

} // namespace TestSupport
