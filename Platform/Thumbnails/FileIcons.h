#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace Platform {

// The desktop's own pictures for files that show nothing of what they hold:
// a thumbnail another program already made in the user's thumbnail cache,
// else the icon theme's picture of the file's type.
struct FileIcons {
    // The cached thumbnail of the file ($XDG_CACHE_HOME/thumbnails/large or
    // normal, named by the MD5 of the file's URI) when its recorded
    // modification time still matches the file's; else a null image. Any thread.
    static QImage cachedThumbnail(const QString& path);
    // The theme icon names for the file's type: its own, then the generic one. Any thread.
    static QStringList iconNames(const QString& path);
    // The first of the names the icon theme has, drawn at side pixels; a null
    // image when the theme has none. Main thread (the icon theme is not shared).
    static QImage themed(const QStringList& names, int side);
};

} // namespace Platform
