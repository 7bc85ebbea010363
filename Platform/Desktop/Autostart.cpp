#include "Platform/Desktop/Autostart.h"

#include "Platform/Desktop/DesktopEntry.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/SavedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    // The launcher's own entry, started quietly.
    DesktopEntry entry = DesktopEntry::application();
    entry.exec = DesktopEntry::quoted(executable) + QStringLiteral(" --quiet");
    entry.extra = {{QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("true")}};
    return !SavedFile::write(entryPath(), entry.text().toUtf8()).has_value();
}

} // namespace Platform
