#include "Platform/Capture/X11ScreenCapture.h"

#include "Platform/X11/XcbAtoms.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace Platform {

namespace {

// Time for other programs to redraw what our hidden windows uncovered.
constexpr int settleMilliseconds = 150;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The RandR output whose name is the screen's, so a screen keeps its number
// while others come and go; 0 when RandR does not know it.
quint32 randrOutput(xcb_connection_t* connection, xcb_window_t root, const QString& name)
{
    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, root), nullptr));
    if (!resources)
        return 0;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
            connection, xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp), nullptr));
        if (!info)
            continue;
        const QString outputName = QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                                                     xcb_randr_get_output_info_name_length(info.get()));
        if (outputName == name)
            return outputs[i];
    }
    return 0;
}

QList<quint32> cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    QList<quint32> values;
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return values;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}

void waitForServer(xcb_connection_t* connection)
{
    // A round trip: the server has handled our unmaps once this answers.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

X11ScreenCapture::X11ScreenCapture()
    : m_context(new QObject)
{
}

X11ScreenCapture::~X11ScreenCapture() { delete m_context; }

QString X11ScreenCapture::unavailableReason() const
{
    if (!X11::qtConnection())
        return QStringLiteral("This desktop doesn't let programs read the screen.");
    return {};
}

QList<FrozenScreen> X11ScreenCapture::grabScreens()
{
    QList<FrozenScreen> screens;
    xcb_connection_t* connection = X11::qtConnection();
    for (QScreen* screen : QGuiApplication::screens()) {
        FrozenScreen frozen;
        frozen.name = screen->name();
        frozen.frame = screen->geometry();
        frozen.scale = screen->devicePixelRatio();
        frozen.displayId = connection ? randrOutput(connection, X11::qtRootWindow(), screen->name()) : 0;
        if (frozen.displayId == 0)
            frozen.displayId = quint32(screens.size() + 1);
        frozen.picture = screen->grabWindow(0).toImage();
        if (frozen.picture.isNull())
            return {};
        frozen.picture.setDevicePixelRatio(frozen.scale);
        screens.append(frozen);
    }
    return screens;
}

void X11ScreenCapture::freeze(std::function<void(QList<FrozenScreen>)> done)
{
    xcb_connection_t* connection = X11::qtConnection();
    if (!connection) {
        done({});
        return;
    }
    waitForServer(connection);
    QTimer::singleShot(settleMilliseconds, m_context, [done = std::move(done)] { done(grabScreens()); });
}

QList<QRect> X11ScreenCapture::windowFrames() const
{
    QList<QRect> frames;
    xcb_connection_t* connection = X11::qtConnection();
    if (!connection)
        return frames;
    const xcb_window_t root = X11::qtRootWindow();
    const xcb_atom_t stacking = X11::internAtom(connection, "_NET_CLIENT_LIST_STACKING");
    const xcb_atom_t extentsAtom = X11::internAtom(connection, "_NET_FRAME_EXTENTS");
    const QList<quint32> windows = cardinals(connection, root, stacking, XCB_ATOM_WINDOW);
    const qreal scale = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
    // The list runs from the bottom of the stack up; ours is top-most first.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        const xcb_window_t window = *it;
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
        Reply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
        if (!geometry || !origin)
            continue;
        QRect frame(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        const QList<quint32> extents = cardinals(connection, window, extentsAtom, XCB_ATOM_CARDINAL);
        if (extents.size() == 4)
            frame.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
        frames.append(QRect(QPointF(frame.topLeft() / scale).toPoint(), QSizeF(frame.size() / scale).toSize()));
    }
    return frames;
}

void X11ScreenCapture::capture(CaptureMode mode, QWidget* parent, std::function<void(CaptureOutcome)> done)
{
    Q_UNUSED(parent);
    if (const QString reason = unavailableReason(); !reason.isEmpty()) {
        done(CaptureOutcome::failed(reason));
        return;
    }
    if (m_picker.isShowing()) {
        done(CaptureOutcome::cancelled());
        return;
    }
    const QList<QRect> windows = mode == CaptureMode::window ? windowFrames() : QList<QRect>();
    freeze([this, mode, windows, done = std::move(done)](QList<FrozenScreen> screens) {
        if (screens.isEmpty()) {
            done(CaptureOutcome::failed(QStringLiteral("The screen could not be read.")));
            return;
        }
        const QPoint pointer = QCursor::pos();
        if (mode == CaptureMode::screen) {
            for (const FrozenScreen& screen : screens) {
                if (screen.frame.contains(pointer)) {
                    done(CaptureOutcome::captured(screen.cut(QRectF(QPointF(0, 0), screen.frame.size()))));
                    return;
                }
            }
            const FrozenScreen& first = screens.first();
            done(CaptureOutcome::captured(first.cut(QRectF(QPointF(0, 0), first.frame.size()))));
            return;
        }
        AreaPicker::Options options;
        options.windowFrames = windows;
        m_picker.begin(screens, options, pointer, [screens, done](std::optional<AreaPicker::Picked> picked) {
            if (!picked) {
                done(CaptureOutcome::cancelled());
                return;
            }
            const FrozenScreen& screen = screens.at(picked->screen);
            const QImage part = screen.cut(QRectF(picked->rect));
            done(part.isNull() ? CaptureOutcome::cancelled() : CaptureOutcome::captured(part));
        });
    });
}

} // namespace Platform
