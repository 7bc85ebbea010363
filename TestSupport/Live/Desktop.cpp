#include "Desktop.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>

namespace TestSupport {

Desktop::Desktop()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    if (!isUsable())
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // The active window, the managed windows: the root's properties.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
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
    if (!isUsable())
        return false;
    // A manager that has left may leave the root's word behind: its check
    // window must still be there and name itself.
    const QList<xcb_window_t> check = windows("_NET_SUPPORTING_WM_CHECK");
    return !check.isEmpty() && windows("_NET_SUPPORTING_WM_CHECK", check.first()) == check;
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

bool Desktop::activeHasFocus()
{
    const xcb_window_t target = active();
    if (target == XCB_WINDOW_NONE)
        return false;
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    xcb_window_t window = focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
    std::free(focus);
    // The focus may sit on a window inside the active one: walk up to the root.
    while (window != XCB_WINDOW_NONE && window != XCB_INPUT_FOCUS_POINTER_ROOT && window != m_root) {
        if (window == target)
            return true;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        window = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
        std::free(tree);
    }
    return false;
}

bool Desktop::activeShows(const QColor& colour, int minimumPixels)
{
    const xcb_window_t target = active();
    if (target == XCB_WINDOW_NONE)
        return false;
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, target), nullptr), &std::free);
    if (!geometry || geometry->depth < 24)
        return false;
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(m_connection,
                            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, target, 0, 0, geometry->width,
                                          geometry->height, ~0u),
                            nullptr),
        &std::free);
    if (!image)
        return false;
    // Depth 24 and 32 come as four bytes a pixel, blue first.
    const int count = xcb_get_image_data_length(image.get()) / 4;
    const uint8_t* pixels = xcb_get_image_data(image.get());
    const auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
    int matching = 0;
    for (int i = 0; i < count && matching < minimumPixels; ++i) {
        const uint8_t* pixel = pixels + 4 * i;
        matching += near(pixel[2], colour.red()) && near(pixel[1], colour.green()) && near(pixel[0], colour.blue());
    }
    return matching >= minimumPixels;
}

QRect Desktop::placeOf(xcb_window_t window)
{
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &std::free);
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> at(
        xcb_translate_coordinates_reply(m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0),
                                        nullptr),
        &std::free);
    if (!geometry || !at)
        return {};
    return QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
}

QRect Desktop::frameOf(xcb_window_t window)
{
    const QList<quint32> extents = cardinals("_NET_FRAME_EXTENTS", window);
    const QRect inside = placeOf(window);
    if (extents.size() != 4 || inside.isEmpty())
        return {};
    // Left, right, top and bottom.
    return inside.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

QRect Desktop::workArea()
{
    const QList<quint32> area = cardinals("_NET_WORKAREA", m_root);
    return area.size() >= 4 ? QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) : QRect();
}

bool Desktop::waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        const qint64 left = ms - timer.elapsed();
        if (left <= 0 || !isUsable())
            return false;
        watchActive();
        // Events read while the condition asked its questions are waiting in
        // the connection's queue: any of them may be the change.
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            std::free(event);
            changed = true;
        }
        if (changed)
            continue;
        pollfd connection{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&connection, 1, int(std::min<qint64>(left, 20)));
    }
    return true;
}

void Desktop::watchActive()
{
    const xcb_window_t window = active();
    if (window == m_watched || window == XCB_WINDOW_NONE)
        return;
    // Its title, its focus (also on a window inside it), its being shown.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_EXPOSURE |
                          XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    m_watched = window;
}

xcb_window_t Desktop::mapProbe()
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const xcb_window_t window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 8, 8, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    map(window);
    return window;
}

void Desktop::map(xcb_window_t window)
{
    xcb_map_window(m_connection, window);
    xcb_flush(m_connection);
}

bool Desktop::manages(xcb_window_t window)
{
    return windows("_NET_CLIENT_LIST").contains(window);
}

void Desktop::destroy(xcb_window_t window)
{
    xcb_destroy_window(m_connection, window);
    xcb_flush(m_connection);
}

xcb_window_t Desktop::active()
{
    const QList<xcb_window_t> found = windows("_NET_ACTIVE_WINDOW");
    return found.isEmpty() ? xcb_window_t(XCB_WINDOW_NONE) : found.first();
}

xcb_atom_t Desktop::atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

QList<xcb_window_t> Desktop::windows(const char* property, xcb_window_t on)
{
    QList<xcb_window_t> found;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, on == XCB_WINDOW_NONE ? m_root : on, atom(property), XCB_ATOM_WINDOW, 0, 1024),
        nullptr);
    if (reply) {
        const auto* values = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
        for (int i = 0; i < count; ++i)
            found << values[i];
    }
    std::free(reply);
    return found;
}

QList<quint32> Desktop::cardinals(const char* property, xcb_window_t on)
{
    QList<quint32> found;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, on, atom(property), XCB_ATOM_CARDINAL, 0, 1024),
                               nullptr),
        &std::free);
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            found << values[i];
    }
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
