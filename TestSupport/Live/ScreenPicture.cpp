#include "ScreenPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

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

bool saveWindowPicture(const QWidget* window, const QString& path)
{
    return save(window->screen(), window->frameGeometry(), path);
}

} // namespace TestSupport
