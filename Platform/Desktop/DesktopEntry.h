#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace Platform {

// One freedesktop desktop entry: the application's launcher entry that is
// installed with it, and the autostart entry written for "Open at login",
// are both made from `application()`, so the two cannot drift apart.
struct DesktopEntry {
    QString name;
    QString genericName;
    QString comment;
    QString exec;           // the command line, already quoted
    QString tryExec;        // empty: none
    QString icon;
    QStringList categories;
    QStringList keywords;
    QString startupWMClass;
    bool singleMainWindow = false;
    QList<QPair<QString, QString>> extra;  // further keys, written last in this order

    // Kesp's own entry: its name, description, icon and the plain `kesp`
    // command, without keywords (those come from the tools).
    static DesktopEntry application();

    // The text of a .desktop file with one [Desktop Entry] group.
    QString text() const;

    // The keys of the [Desktop Entry] group of a .desktop file's text, or
    // none when the text has no such group.
    static std::optional<QHash<QString, QString>> parse(const QString& text);
    static std::optional<QHash<QString, QString>> read(const QString& path);

    // The program an Exec line starts: its first word, with the entry
    // format's quoting undone.
    static QString program(const QString& exec);

    // Quotes a path for an Exec line (quotes, backslashes, dollars and
    // backquotes escaped as the format asks).
    static QString quoted(const QString& argument);
};

} // namespace Platform
