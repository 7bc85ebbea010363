#pragma once

#include "Platform/Files/OpenFolder.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct stat;

namespace Platform {

// The folders below a watched folder that are still to be read, listed a
// few entries at a time, for as long as a caller gives it (a part of a
// frame on each turn of the event loop), however deep or wide they are.
// Each is opened down from the watched folder, never through a link nor out
// of it, and listed through a descriptor of its own once its caller has
// watched it, so whatever is made in it after is told by the watch. Folders
// are read in the order they were found; a folder is known by its path
// below the watched one (empty: the watched one itself).
class FolderListing {
public:
    struct Told {
        // The folder is open and about to be listed: whether its changes
        // will be seen from now on (it is watched). False leaves it unread.
        std::function<bool(const QString& path, int folder)> opening;
        // The folder's changes would go unseen, or its names could not all
        // be read.
        std::function<void(const QString& path)> unseen;
        // An entry in the folder being listed, with what the system says of
        // it (never through a link), in the folder of that descriptor.
        std::function<void(const QString& path, int folder, const QByteArray& name, const struct stat& st)> found;
        // The folder is done with: read to its end, or it could not be.
        std::function<void(const QString& path)> done;
    };

    // How long one turn of the event loop reads folders: a quarter of a
    // frame at 60 Hz, so the island and the windows go on moving however
    // deep or wide the folder (one 2,000 levels deep held the thread for
    // minutes when read in one go).
    static constexpr qint64 turnNanoseconds = 4'000'000;

    FolderListing(int watched, Told told);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // A folder to read, after those found before it.
    void add(const QString& path);
    // Whether the folder is still to be read, or being listed.
    bool has(const QString& path) const;
    bool isReading() const { return m_listing || !m_toRead.isEmpty(); }
    // Reads folders for about so many nanoseconds, then returns.
    void readFor(qint64 nanoseconds);
    // Drops the folder and every folder in it that is still to be read or
    // being listed: how many were.
    int drop(const QString& path);
    // Drops every folder still to be read.
    void clear();

    // Paths below the watched folder: the name in the folder at that path
    // (empty: the watched one), and whether a path is that folder or lies in
    // it; the name in the watched folder a path lies under, and the folder
    // it lies in (empty: the watched one).
    static QString joined(const QString& folder, const QString& name);
    static bool isUnder(const QString& path, const QString& folder);
    static QString topOf(const QString& path);
    static QString parentOf(const QString& path);

private:
    struct Listing;

    bool start(const QString& path);
    void listSome();

    int m_watched;
    Told m_told;
    QStringList m_toRead;
    QSet<QString> m_queued;
    std::unique_ptr<Listing> m_listing;
};

} // namespace Platform
