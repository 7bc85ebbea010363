#include "Platform/Motion/ReduceMotion.h"

#include "Platform/Files/Paths.h"
#include "Platform/Motion/GnomeAnimations.h"

#include <QDir>
#include <QSettings>

namespace Platform {

bool ReduceMotion::system()
{
    const QByteArray forced = qgetenv("KESP_REDUCE_MOTION");
    if (forced == "1")
        return true;
    if (forced == "0")
        return false;

    const QDir config(Paths::configHome());
    const QSettings gtk(config.filePath(QStringLiteral("gtk-3.0/settings.ini")), QSettings::IniFormat);
    const QString animations = gtk.value(QStringLiteral("Settings/gtk-enable-animations")).toString().trimmed().toLower();
    if (animations == u"false" || animations == u"0")
        return true;

    const QSettings kde(config.filePath(QStringLiteral("kdeglobals")), QSettings::IniFormat);
    bool known = false;
    const double factor = kde.value(QStringLiteral("KDE/AnimationDurationFactor")).toDouble(&known);
    if (known && factor == 0.0)
        return true;

    return GnomeAnimations::enabled() == false;
}

} // namespace Platform
