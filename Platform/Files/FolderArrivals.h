#pragma once

#include "Platform/Files/FolderListing.h"
#include "Platform/Files/OpenFolder.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>

class QSocketNotifier;
class QTimer;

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
// open while any of them is. Only what happens after the watch starts is
// seen, so a file first learned of by reading a folder (one made before its
// folder's watch was in place, or while the kernel's queue was full) may
// have been opened unseen: it is written whole only once the kernel shows
// that nobody has it open to write, and its close is waited for when
// somebody has. When more happens than the kernel's queue holds, what the
// folder holds is read again from it. Folders are read a few at a time, a
// part of a frame on each turn of the event loop, however deep or wide:
// while any is still to be read, nothing counts as settled (isReading()).
// Nothing here costs more in one turn than a few names do, however many
// files the folder holds: what a reading of everything leaves to settle is
// settled a part of a frame at a time too, and what is asked of the files
// is kept counted as it changes.
class FolderArrivals {
public:
    struct Told {
        // Something was written in the folder: a file made, written to,
        // closed after writing, moved in or out, removed, or its times or
        // mode set; or more happened than the kernel could tell, and the
        // folder was read again; or a folder that came was read. Opening a
        // file, and closing one that was only read, change nothing and are
        // not told.
        std::function<void()> changed;
        // A file in the folder grew: it holds more bytes, or takes more room
        // on the disk, than when last seen under its name. Somebody wrote
        // into it; a time or mode set alone, a rename, a folder made or
        // removed, and reads are not told.
        std::function<void()> grew;
    };

    // The longest whole path of a file below the watched folder that is
    // read, the watched folder's own path, a slash and the path below it
    // counted together: what the system can name in one call (PATH_MAX,
    // with its ending zero), so as deep as any program that works by paths
    // (a file manager, a job that zips what came) can reach. A folder that
    // holds anything deeper never counts as written whole.
    static constexpr int longestPath = 4095;

    FolderArrivals(const QString& folder, Told told);
    ~FolderArrivals();
    FolderArrivals(const FolderArrivals&) = delete;
    FolderArrivals& operator=(const FolderArrivals&) = delete;

    // False when the kernel would not watch the folder (then nothing is told).
    bool isWatching() const { return m_descriptor >= 0; }
    // Reads what the kernel has reported so far, now, telling it as it goes
    // (what happened before an answer is known when the answer is handled),
    // and folders that came, each for a part of a frame; the rest of them
    // on the next turns of the event loop (isBehind(), isReading()).
    void drain();
    // Hears no more of the kernel and gives its watch back now: each is one
    // of the few inotify instances a user may hold, shared by all the user's
    // programs. What is known of the folder stays. Called while drain() is
    // telling, the watch goes once that reading ends.
    void stopWatching();

    // The names written whole and still there, in name order, each once;
    // open ones among them. A folder among them holds files, all written
    // whole. Made afresh on each call, so for a look at a few.
    QStringList written() const;
    // Whether any name is written whole.
    bool hasWritten() const { return !m_written.empty(); }
    // The first name written whole after that one, in name order (empty: from
    // the first); empty when there is none: for walking the written names a
    // few at a time while they may change.
    QString writtenAfter(const QString& name) const;
    // Whether the file of that name is open now, to read or to write: until
    // it is closed, nobody can tell which (a writer may not have written yet).
    // A folder is open while a file in it is.
    bool isOpen(const QString& name) const;
    // Whether a file in the folder is being written: made, or written to,
    // through an open that is not closed yet, or found open to write.
    bool isWriting() const { return m_writing > 0; }
    // Whether folders that came are still to be read, or what a reading of
    // everything found still to be settled: until they are, what they hold
    // is not known.
    bool isReading() const;
    // Whether the kernel has told more than drain() has read yet: a program
    // writes so fast that its changes are read on the next turns.
    bool isBehind() const { return m_behind; }
    // The names of the folders that hold something whose whole path is longer than longestPath.
    QStringList tooDeep() const;
    // Whether any does.
    bool holdsTooDeep() const { return m_tooDeep > 0; }
    // Every name that came into the folder while watched, each once.
    const QStringList& appeared() const { return m_appeared; }
    // Whether the kernel's queue ever overflowed: the changes on the way
    // were lost then, and what the folder held was read from it instead, so
    // a file there then counts as written whole once nobody has it open to
    // write (and one known open before stays open until its close is seen).
    bool overflowed() const { return m_overflowed; }

private:
    // What is known of a file under one name.
    struct File {
        int opens = 0;        // opened and not closed since
        bool whole = false;   // closed after writing (or moved in so), not written to through an open since
        bool unsure = false;  // learned of by reading, and nobody could tell whether it is open: counts as open
        quint64 pass = 0;     // the reading of everything that last found it (after an overflow)
    };

    // What is known of a folder inside, by its name in the watched one: how
    // many files are in it at any depth, how many of them are not written
    // whole, or open; how many folders in it the kernel would not watch, or
    // are still to be read; and whether it holds something too deep.
    struct Tally {
        int files = 0;
        int notWhole = 0;
        int open = 0;
        int unwatched = 0;
        int unread = 0;
        bool tooDeep = false;
    };

    void handle(int watch, uint32_t mask, uint32_t cookie, const QString& name);
    // Whether an open (or a close after reading) told of the path is one of
    // our own, which is then no longer waited for.
    bool ownOpen(const QString& path, bool close);
    // Puts the name among the written files, or takes it out, as its state says.
    void place(const QString& name);
    void appear(const QString& name);
    // Counts the file at the path in (1) or out (-1) of the files being
    // written and of its folder's tally; called around each change to it.
    void count(const QString& path, int sign);
    static bool countsAsOpen(const File& file) { return file.opens > 0 || file.unsure; }
    void countInFolder(const QString& path, const File& file, int sign);
    static bool isBeingWritten(const File& file) { return file.opens > 0 && !file.whole; }
    // Whether the path is short enough to be named; when not, the folder it
    // lies in is marked as holding something too deep.
    bool fits(const QString& path);

    // A folder to read, by its path below the watched one (empty: the watched one).
    void toRead(const QString& path);
    // Reads folders for a part of a frame; the rest on the next turn.
    void readOn();
    // What the listing tells: a folder to list is watched (false: it cannot
    // be); one is unseen; an entry found in one; one done with.
    bool watchToList(const QString& path, int fd);
    void unseen(const QString& path);
    void found(const QString& path, int folder, const QByteArray& name, const struct stat& st);
    void doneReading(const QString& path);
    // A file found by reading a folder: whole once nobody has it open to write.
    void learn(const QString& path, int folder, const QByteArray& name, const struct stat& st);
    // A folder moved away or removed, and everything in it.
    void forgetFolder(const QString& path);
    // After the kernel lost changes: what the folder holds now, read from it.
    void readAgain();
    // Once it is read: what the reading did not find is forgotten, and the
    // folders' tallies counted afresh, a part of a frame at a time.
    void settleOn();
    void doneReadingAgain();
    bool isReadOrQueued(const QString& path) const;

    // Whether the file of that name grew since it was last seen (none: it is
    // no regular file), and what it is now is kept for the next look.
    bool grewSinceSeen(const QString& name);
    bool grewSinceSeen(const QString& name, const struct stat& now);

    QString m_folder;
    // The longest path below the folder that fits within longestPath.
    qsizetype m_longestBelow = 0;
    int m_descriptor = -1;
    // Each watch's folder, by its path below the watched one (empty: the
    // watched one), and each such path's watch.
    QHash<int, QString> m_watches;
    QHash<QString, int> m_watchOf;
    int m_rootWatch = -1;
    QHash<QString, Tally> m_tallies;
    // How many tallies hold something too deep.
    int m_tooDeep = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Told m_told;
    // Every file below, by its path; a file's state on its way to another
    // name in the folder, by the move's cookie.
    QMap<QString, File> m_files;
    QHash<uint32_t, File> m_moving;
    // How many files below are being written.
    int m_writing = 0;
    // Our own opens of files below, still to be told (learn() opens a file
    // to ask whether anybody writes it): each is one open and one close to
    // read that are nobody's writing, and never count as opens.
    struct OwnOpen {
        int opens = 0;
        int closes = 0;
    };
    QHash<QString, OwnOpen> m_ownOpens;
    // The names written whole.
    std::set<QString> m_written;
    bool m_behind = false;
    // How many drain() calls are reading the kernel's news (one may be
    // made from what another tells); stopWatching() was called meanwhile.
    int m_draining = 0;
    bool m_stopWhenRead = false;
    QStringList m_appeared;
    QMap<QString, bool> m_appearedSet;
    bool m_overflowed = false;
    // The folder itself, for looking at what is in it by name.
    OpenFolder m_opened;

    // Folders still to be read, and the one being listed.
    std::unique_ptr<FolderListing> m_listing;
    std::unique_ptr<QTimer> m_readNext;
    // A reading of everything after an overflow is under way: each folder is
    // read again whether it was read before or not, and what it does not
    // find of this pass is gone once it ends.
    bool m_again = false;
    quint64 m_pass = 0;
    QSet<int> m_rewatched;
    // Once it is read, what it leaves is settled in name order: files up to
    // and with the one named are counted in their folders' tallies, and
    // sizes seen up to that one are kept or let go.
    enum class Settling { none, files, sizes };
    Settling m_settling = Settling::none;
    QString m_settledUpTo;
    // What the reading told since the last time it was told.
    bool m_readChanged = false;
    bool m_readGrew = false;

    // The most bytes and disk blocks seen of each file, by its name.
    struct Size {
        qint64 bytes = 0;
        qint64 blocks = 0;
    };
    QMap<QString, Size> m_sizes;
};

} // namespace Platform
