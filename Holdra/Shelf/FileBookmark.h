#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Holdra {

// Finds a shelved file again after it was renamed or moved.
//
// Linux has no file bookmarks, so a bookmark here is the file's path together
// with its identity (device, inode, birth time where the file system keeps
// one) and the identities of the folders above it. Resolving tries, cheapest
// first: the path itself; the old folder (renamed in place); the folders
// above, to follow a renamed or moved parent; and last a bounded search of
// the nearest old folder that is still there and of the user's usual folders
// (home, Desktop, Documents, Downloads).
struct FileBookmark {
    struct Found {
        QString path;
        bool stale = false;  // found somewhere else: the bookmark should be made afresh
    };

    // None when nothing exists at the path.
    static std::optional<QByteArray> make(const QString& path);

    // None when the file cannot be found. An unreadable bookmark finds nothing.
    static std::optional<Found> resolve(const QByteArray& bookmark);
    // The same with the usual folders given, for callers that search elsewhere.
    static std::optional<Found> resolve(const QByteArray& bookmark, const QStringList& usualFolders);
    // The cheap steps only, without the bounded search (which may read
    // thousands of entries and so belongs on a worker thread).
    static std::optional<Found> resolveNearby(const QByteArray& bookmark);

    // How far the last resort looks: folders deep below each starting folder,
    // and entries looked at in all.
    static constexpr int searchDepth = 4;
    static constexpr int searchBudget = 6000;
};

} // namespace Holdra
