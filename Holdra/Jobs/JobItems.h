#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace Holdra {

// How the shelf's jobs reach the items they work on, and the words they
// say of them: a dropped URL's path, an item's names as the system's bytes,
// and the hidden names of work in progress.
struct JobItems {
    // The local path of a dropped URL without a folder URL's trailing slash.
    static QString pathOf(const QUrl& url);
    static QString nameOf(const QUrl& url);
    // Whether a folder, not a link to one, lies at the path.
    static bool folderAt(const QByteArray& path);
    // The URL of an item where it now lies, a folder's with its trailing slash.
    static QUrl urlFor(const QByteArray& path, bool folder);
    // The last name of a path as the system's bytes, and the folder it lies in.
    static QByteArray lastName(const QByteArray& path);
    static QByteArray folderOf(const QByteArray& path);
    // The path with its links resolved, or cleaned when it does not exist.
    static QString canonical(const QString& path);
    static QString quoted(const QString& name);
    static QString reason(int error);
    // The journal a job notes its partial files in: the context's, else the user's.
    static QString journalOf(const QString& journal);
    // A hidden name for work in progress inside the folder the result goes
    // to, so publishing it is a rename on one file system.
    static QString scratchPath(const QString& folder, const QString& suffix = {});
};

} // namespace Holdra
