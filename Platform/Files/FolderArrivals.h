#pragma once

#include "Platform/Files/ArrivedFiles.h"
#include "Platform/Files/FileGrowth.h"
#include "Platform/Files/FolderListing.h"
#include "Platform/Files/FolderWatches.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/OwnOpens.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>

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
// is kept counted as it changes (ArrivedFiles).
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
    QStringList written() const { return m_files.written(); }
    // Whether any name is written whole.
    bool hasWritten() const { return m_files.hasWritten(); }
    // The first name written whole after that one, in name order (empty: from
    // the first); empty when there is none: for walking the written names a
    // few at a time while they may change.
    QString writtenAfter(const QString& name) const { return m_files.writtenAfter(name); }
    // Whether the file of that name is open now, to read or to write: until
    // it is closed, nobody can tell which (a writer may not have written yet).
    // A folder is open while a file in it is.
    bool isOpen(const QString& name) const { return m_files.isOpen(name); }
    // Whether a file in the folder is being written: made, or written to,
    // through an open that is not closed yet, or found open to write.
    bool isWriting() const { return m_files.isWriting(); }
    // Whether folders that came are still to be read, or what a reading of
    // everything found still to be settled: until they are, what they hold
    // is not known.
    bool isReading() const { return (m_listing && m_listing->isReading()) || m_again; }
    // Whether the kernel has told more than drain() has read yet: a program
    // writes so fast that its changes are read on the next turns.
    bool isBehind() const { return m_behind; }
    // The names of the folders that hold something whose whole path is longer than longestPath.
    QStringList tooDeep() const { return m_files.tooDeep(); }
    // Whether any does.
    bool holdsTooDeep() const { return m_files.holdsTooDeep(); }
    // Every name that came into the folder while watched, each once.
    const QStringList& appeared() const { return m_appeared; }
    // Whether the kernel's queue ever overflowed: the changes on the way
    // were lost then, and what the folder held was read from it instead, so
    // a file there then counts as written whole once nobody has it open to
    // write (and one known open before stays open until its close is seen).
    bool overflowed() const { return m_overflowed; }

private:
    void handle(int watch, uint32_t mask, uint32_t cookie, const QString& name);
    void appear(const QString& name);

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
    bool isReadOrQueued(const QString& path) const;

    QString m_folder;
    int m_descriptor = -1;
    FolderWatches m_watches;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Told m_told;
    ArrivedFiles m_files;
    OwnOpens m_ownOpens;
    FileGrowth m_growth;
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
    // find is gone once it is read and settled.
    bool m_again = false;
    // Since the kernel told of an overflow, its queue has not been found
    // empty yet: what it tells may lack some of what happened, and the
    // reading of everything waits.
    bool m_skipping = false;
    // What the reading told since the last time it was told.
    bool m_readChanged = false;
    bool m_readGrew = false;
};

} // namespace Platform
