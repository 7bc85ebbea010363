#include "ScreenPicture.h"

#include "EventWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace TestSupport {

namespace {

bool save(QScreen* screen, const QRect& area, const QString& path)
{
    if (!screen)
        return false;
    const QImage picture = area.isEmpty()
                               ? screen->grabWindow(0).toImage()
                               : screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    return QDir().mkpath(QFileInfo(path).absolutePath()) && picture.save(path);
}

} // namespace

bool saveScreenPicture(const QString& path, const QRect& area)
{
    return save(QGuiApplication::primaryScreen(), area, path);
}

bool waitForFrame(QWidget* window, int ms)
{
    if (!waitForExposed(window, ms))
        return false;
    // Lays out what is posted (layouts, queued updates), paints what is
    // pending at once and hands it to the X server; the server's answer to a
    // question comes behind the picture.
    QCoreApplication::sendPostedEvents();
    window->repaint();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    std::free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
    return true;
}

bool saveWindowPicture(QWidget* window, const QString& path)
{
    return waitForFrame(window) && save(window->screen(), window->frameGeometry(), path);
}

} // namespace TestSupport
