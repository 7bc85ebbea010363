#pragma once

#include "Platform/Files/OpenFolder.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace Platform {

// What the kernel (inotify) tells of one folder, read on the calling
// thread's event loop: which files in it were written whole (closed after
// writing, or moved in complete) and are still there, which of them are open
// now, and each change on the way. A file that is being written is not among
// the written ones, so a reader never takes one half done: one written to
// through an open file leaves them until it is closed after writing; a name
// moved away or removed is taken back out. Reading a file changes nothing:
// a name opened again stays among the written ones (the kernel tells whether
// an open was to write only at its close, so the name shows as open until
// then), and a modification time set alone after the close (the kernel tells
// that as a write too, though no file is open to write) leaves it there.
// A folder made or moved in is watched too, all the way down, and read as
// it is found: it counts as written whole once it holds files and every one
// of them is (a folder's files are written inside it, after it), and as
// open while any of them is. Only what happens after the watch starts is seen; when more
// happens than the kernel's queue holds, what the folder holds is read
// again from it, and what was open stays open until it is seen closed (or
// the kernel shows nobody has it open to write any more).
class FolderArrivals {
public:
    struct Told {
        // Something was written in the folder: a file made, written to,
        // closed after writing, moved in or out, removed, or its times or
        // mode set; or more happened than the kernel could tell, and the
        // folder was read again. Opening a file, and closing one that was
        // only read, change nothing and are not told.
        std::function<void()> changed;
        // A file in the folder grew: it holds more bytes, or takes more room
        // on the disk, than when last seen under its name. Somebody wrote
        // into it; a time or mode set alone, a rename, a folder made or
        // removed, and reads are not told.
        std::function<void()> grew;
    };

    FolderArrivals(const QString& folder, Told told);
    ~FolderArrivals();
    FolderArrivals(const FolderArrivals&) = delete;
    FolderArrivals& operator=(const FolderArrivals&) = delete;

    // False when the kernel would not watch the folder (then nothing is told).
    bool isWatching() const { return m_descriptor >= 0; }
    // Reads what the kernel has reported so far, now, telling it as it goes:
    // what happened before an answer is known when the answer is handled.
    void drain();

    // The names written whole and still there, in the order they became so,
    // each once; open ones among them. A folder among them holds files, all
    // written whole.
    const QStringList& written() const { return m_written; }
    // Whether the file of that name is open now, to read or to write: until
    // it is closed, nobody can tell which (a writer may not have written yet).
    // A folder is open while a file in it is.
    bool isOpen(const QString& name) const;
    // Whether a file in the folder is being written: made, or written to,
    // through an open that is not closed yet.
    bool isWriting() const;
    // Every name that came into the folder while watched, each once.
    const QStringList& appeared() const { return m_appeared; }
    // Whether the kernel's queue ever overflowed: the changes on the way
    // were lost then, and what the folder held was read from it instead, so
    // a file there then counts as written whole (and one known open before
    // as still open).
    bool overflowed() const { return m_overflowed; }

private:
    // What is known of a file under one name.
    struct File {
        int opens = 0;       // opened and not closed since
        bool whole = false;  // closed after writing (or moved in so), not written to through an open since
    };

    // What is known of a folder inside, by its name in the watched one: how
    // many files are in it at any depth, how many of them are not written
    // whole, or open; and how many folders in it the kernel would not watch.
    struct Tally {
        int files = 0;
        int notWhole = 0;
        int open = 0;
        int unwatched = 0;
    };

    void handle(int watch, uint32_t mask, uint32_t cookie, const QString& name);
    // Puts the name among the written files, or takes it out, as its state says.
    void place(const QString& name);
    void appear(const QString& name);
    // A folder made or moved in, by its path below the watched one: watched,
    // and what it holds read.
    void watchFolder(const QString& path);
    // Watches the open folder at the path and reads what it holds: a file
    // first seen so counts as written whole; read again (after the kernel
    // lost changes), every file does, one known open staying open.
    void readFolder(const QString& path, int fd, bool again, QSet<QString>& found);
    // A folder moved away or removed, and everything in it.
    void forgetFolder(const QString& path);
    // Counts a folder's files afresh.
    void recount(const QString& name);
    // After the kernel lost changes: what the folder holds now, read from it.
    void readAgain();
    // A file found in the folder then: written whole, and still open only
    // while somebody may still have it open to write.
    void readAgain(File& file, int folder, const QByteArray& name);
    // Whether the file of that name grew since it was last seen (none: it is
    // no regular file), and what it is now is kept for the next look.
    bool grewSinceSeen(const QString& name);
    // After the kernel lost changes: whether any file there grew.
    bool anyGrew();

    QString m_folder;
    int m_descriptor = -1;
    // Each watch's folder, by its path below the watched one (empty: the watched one).
    QHash<int, QString> m_watches;
    int m_rootWatch = -1;
    QHash<QString, Tally> m_tallies;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Told m_told;
    QHash<QString, File> m_files;
    // Every file below, by its path; a file's state on its way to another
    // name in the folder, by the move's cookie.
    QHash<uint32_t, File> m_moving;
    QStringList m_written;
    QSet<QString> m_writtenSet;
    QStringList m_appeared;
    QSet<QString> m_appearedSet;
    bool m_overflowed = false;
    // The folder itself, for looking at what is in it by name.
    OpenFolder m_opened;
    // The most bytes and disk blocks seen of each file, by its name.
    struct Size {
        qint64 bytes = 0;
        qint64 blocks = 0;
    };
    QHash<QString, Size> m_sizes;
};

} // namespace Platform
