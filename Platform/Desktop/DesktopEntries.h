#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace Platform {

// The desktop's application entries (applications/*.desktop under the XDG
// data folders), found by an X11 window class: the names people know
// applications by, where the window system only has a class word.
struct DesktopEntries {
    // The "Name" of the entry whose StartupWMClass equals the window class,
    // else of the entry whose file name (without ".desktop") equals it,
    // compared without regard to case; earlier data folders win. None when no entry matches.
    static std::optional<QString> nameOf(const QString& windowClass);
    // The name people know the application by: the entry's name, else the class itself.
    static QString displayName(const QString& windowClass);

    // The folders searched, most important first.
    static QStringList folders();
};

} // namespace Platform
