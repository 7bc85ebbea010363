#pragma once

#include "Relabo/Scan/FileItem.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUrl>
#include <optional>

namespace Relabo {

// Turns dropped or chosen files and folders into list entries, and lists the
// names already in folders for the clash checks. Reads the disk afresh every
// time, never changes it, and reports nothing: what cannot be read is left out.
// Safe from any thread.
//
// Linux has no packages (folders shown as one file), so every folder is a
// folder here; a symbolic link is an entry of its own and is never followed.
struct Scanner {
    // foldersAsItems: a dropped folder is one entry; otherwise it adds its
    // files (and, with includeSubfolders, the files of its subfolders). The
    // same path is listed once, at its first place.
    static QList<FileItem> items(const QList<QUrl>& urls, bool foldersAsItems, bool includeSubfolders);
    // One entry for one file or folder; none when it cannot be read.
    static std::optional<FileItem> item(const QUrl& url);
    // The files of a folder (never its hidden ones or plain subfolders), in
    // the file viewer's order of their paths.
    static QList<QUrl> files(const QUrl& folder, bool includeSubfolders);
    // When a photo was taken, from its EXIF data, read as the local time it states.
    static std::optional<QDateTime> captureDate(const QUrl& url);
    // Each folder's names, hidden ones too, folded as NameFold does; a folder
    // that cannot be listed has no entry.
    static QHash<QString, QSet<QString>> names(const QSet<QString>& folders);
};

} // namespace Relabo
