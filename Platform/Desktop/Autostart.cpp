#include "Platform/Desktop/Autostart.h"

#include "Platform/Desktop/DesktopEntry.h"
#include "Platform/Files/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Platform {

QString Autostart::entryPath()
{
    return QDir(Paths::configHome()).filePath(QStringLiteral("autostart/kesp.desktop"));
}

bool Autostart::isEnabled() { return QFile::exists(entryPath()); }

bool Autostart::setEnabled(bool on, const QString& executable)
{
    if (!on)
        return !QFile::exists(entryPath()) || QFile::remove(entryPath());
    QDir().mkpath(QFileInfo(entryPath()).absolutePath());
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The launcher's own entry, started quietly.
    DesktopEntry entry = DesktopEntry::application();
    entry.exec = DesktopEntry::quoted(executable) + QStringLiteral(" --quiet");
    entry.extra = {{QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("true")}};
    file.write(entry.text().toUtf8());
    return file.commit();
}

} // namespace Platform
