#pragma once

#include "Platform/Files/WrittenTree.h"

#include <QList>
#include <QString>

#include <functional>

namespace Platform {

// Zip archives over libarchive.
//
// Writing keeps each item under a name of the caller's choosing, folders with
// everything below them (links are stored as links), so one item can go in
// under its own name, the way the shelf zips a folder with its parent kept.
//
// Reading treats every archive as hostile: entries with absolute paths, ".."
// segments, links that lead out of the target folder (followed through the
// links the archive itself makes), special files, password-protected entries,
// and archives with too many entries or too many bytes are refused as a
// whole. Entries of one name are all kept, the later ones under free names.
struct Archive {
    struct Item {
        QString path;  // what to put in: a file, a folder or a link
        QString name;  // its name at the top of the archive
    };

    struct Limits {
        qint64 maxEntries = 100000;
        qint64 maxBytes = 20'000'000'000;  // unpacked, all entries together
    };

    // Asked between blocks; true stops the work, which then fails with
    // stoppedMessage.
    using Stop = std::function<bool()>;
    static inline const QString stoppedMessage = QStringLiteral("Stopped before it was finished.");

    // Writes a new zip at archivePath (which must not exist yet). On failure
    // nothing is left at archivePath and error holds a sentence for the user.
    static bool zip(const QList<Item>& items, const QString& archivePath, QString* error, const Stop& stop = {});

    // The same zip written to an open descriptor (a file, a pipe), which is
    // left open. Every write is checked: a full disk or a file that changes
    // while it is read fails the whole zip.
    static bool zipInto(const QList<Item>& items, int fd, QString* error, const Stop& stop = {});

    // Unpacks the zip into folder, which must exist and should be empty. On
    // failure error holds a sentence for the user; what was already unpacked
    // stays in folder for the caller to remove. `written`, when given, gets
    // every entry it made in the folder, noted as each was made: what
    // another program puts there meanwhile is not among them.
    static bool unzip(const QString& archivePath, const QString& folder, QString* error, const Limits& limits,
                      const Stop& stop = {}, WrittenTree* written = nullptr);
    static bool unzip(const QString& archivePath, const QString& folder, QString* error)
    {
        return unzip(archivePath, folder, error, Limits());
    }
};

} // namespace Platform
