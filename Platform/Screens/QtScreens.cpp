#include "Platform/Screens/QtScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace Platform {

Screens::Screen QtScreens::describe(QScreen* screen)
{
    return {QRectF(screen->geometry()), QRectF(screen->availableGeometry()), screen->name(), screen};
}

QList<Screens::Screen> QtScreens::all() const
{
    QList<Screen> result;
    for (QScreen* screen : QGuiApplication::screens())
        result.append(describe(screen));
    return result;
}

std::optional<Screens::Screen> QtScreens::main() const
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return describe(screen);
    return std::nullopt;
}

QPointF QtScreens::pointer() const { return QCursor::pos(); }

} // namespace Platform
