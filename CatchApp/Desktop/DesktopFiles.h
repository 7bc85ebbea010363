#pragma once

#include "Platform/Desktop/DesktopEntry.h"

#include <QString>
#include <QStringList>

namespace CatchApp {

// What makes Kesp an application of the desktop once installed: its launcher
// entry, its AppStream metadata and its icon at the icon theme's sizes, all
// made from the program's own descriptions (and the icon from its own drawing),
// under <share>/applications, <share>/metainfo and <share>/icons/hicolor.
struct DesktopFiles {
    // The launcher entry: the application's entry with the tools' keywords.
    static Platform::DesktopEntry applicationEntry();
    // The AppStream metadata (metainfo XML) for software centres.
    static QString metainfo();
    // The icon theme's sizes that are installed.
    static QList<int> iconSizes();
    // The paths, relative to <share>, of everything `write` makes.
    static QString entryPath();
    static QString metainfoPath();
    static QString iconPath(int size);
    // Writes every file under the share folder; answers the files that could not be written.
    static QStringList write(const QString& shareFolder);
};

} // namespace CatchApp
