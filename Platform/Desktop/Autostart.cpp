#include "Platform/Desktop/Autostart.h"

#include "Platform/App/Bundle.h"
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
    // Exec takes the path quoted, with desktop entries' escapes for quotes.
    QString quoted = executable;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")).replace(u'$', QStringLiteral("\\$"));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Comment=Offers the right job for the files you drag\n"
                                         "Exec=\"%2\" --quiet\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(Bundle::name(), quoted);
    file.write(entry.toUtf8());
    return file.commit();
}

} // namespace Platform
