#pragma once

#include "Holdra/Shelf/FileBookmark.h"
#include "Holdra/Shelf/ShelfItem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Holdra {

// The file-system questions the shelf store asks before it trusts a saved
// path. They read the disk and change nothing; none of them fails outward.
struct FileLookups {
    struct Resolution {
        QString path;
        std::optional<QByteArray> newBookmark;  // when the item's bookmark should be replaced
        bool moved = false;                     // the path names another place than the saved one
    };

    // The path with its links resolved as far as it exists, then cleaned.
    // Every comparison of places on the shelf is made between these.
    static QString canonicalPath(const QString& path);

    // Where the item's file is now: through its bookmark, else at its saved
    // path; none when it is gone or lies in a bin.
    static std::optional<Resolution> resolve(const ShelfItem& item);
    // The same, searching the given folders instead of the user's usual ones
    // for a file that moved away (self-tests and sample shelves).
    static std::optional<Resolution> resolve(const ShelfItem& item, const QStringList& usualFolders);
    // The cheap steps only: the saved place, a rename in place, a folder on
    // the way renamed; none when only the bounded search could find it.
    static std::optional<Resolution> resolveNearby(const ShelfItem& item);
    // What the bounded search for the item depends on: the nearest folder
    // above its saved path that is still there, and when that last changed.
    static QString searchStamp(const ShelfItem& item);

    // Whether the path lies in a bin: the freedesktop home bin in the data
    // home, a volume's ".Trash-<uid>" or ".Trash/<uid>", or a ".Trash" or
    // ".Trashes" folder of another system.
    static bool isInTrash(const QString& path);

    // The same file: equal canonical paths, or one file under two names.
    static bool sameFile(const QString& a, const QString& b);

    // Something exists at the path; links are followed (a dangling one is nothing).
    static bool exists(const QString& path);

    // "Folder", else the file type's description ("PDF document"), else "Document".
    static QString kindDescription(const QString& path, bool isFolder);

private:
    static std::optional<Resolution>
    resolveWith(const ShelfItem& item,
                const std::function<std::optional<FileBookmark::Found>(const QByteArray&)>& finder);
};

} // namespace Holdra
