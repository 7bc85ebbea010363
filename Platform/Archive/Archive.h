#pragma once

#include <QList>
#include <QString>

namespace Platform {

// Zip archives over libarchive.
//
// Writing keeps each item under a name of the caller's choosing, folders with
// everything below them (links are stored as links), so one item can go in
// under its own name, the way the shelf zips a folder with its parent kept.
//
// Reading treats every archive as hostile: entries with absolute paths, ".."
// segments, links that lead out of the target folder, special files, and
// archives with too many entries or too many bytes are refused as a whole.
struct Archive {
    struct Item {
        QString path;  // what to put in: a file, a folder or a link
        QString name;  // its name at the top of the archive
    };

    struct Limits {
        qint64 maxEntries = 100000;
        qint64 maxBytes = 20'000'000'000;  // unpacked, all entries together
    };

    // Writes a new zip at archivePath (which must not exist yet). On failure
    // nothing is left at archivePath and error holds a sentence for the user.
    static bool zip(const QList<Item>& items, const QString& archivePath, QString* error);

    // Unpacks the zip into folder, which must exist and should be empty. On
    // failure error holds a sentence for the user; what was already unpacked
    // stays in folder for the caller to remove.
    static bool unzip(const QString& archivePath, const QString& folder, QString* error, const Limits& limits);
    static bool unzip(const QString& archivePath, const QString& folder, QString* error)
    {
        return unzip(archivePath, folder, error, Limits());
    }
};

} // namespace Platform
