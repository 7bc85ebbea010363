#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <set>

namespace Platform {

// What is known of the files below a watched folder, by their paths below
// it (FolderArrivals tells it what the kernel told, and what reading a
// folder found): whether each file is open, and written whole; for each
// folder in the watched one, how many files it holds at any depth, and how
// many of them are not written whole or are open; and so which names in
// the watched folder are written whole: a file closed after writing (or
// moved in so), or a folder that holds files, every one written whole.
// What is asked of them is kept counted as they change, so no question
// costs more than a few names do, however many files there are; what a
// reading of everything leaves (files it did not find, folders' tallies to
// count afresh) is settled a part at a time (settleFor()).
class ArrivedFiles {
public:
    // The longest path below the watched folder that the system can name
    // with the watched folder's own path before it.
    explicit ArrivedFiles(qsizetype longestBelow) : m_longestBelow(longestBelow) {}

    // What the kernel told of the file at the path (its inotify mask and
    // cookie): whether an open, and a close, it told are another's than
    // ours (ours are none of the writer's). Told of now, so there whatever
    // a reading of everything found.
    void told(const QString& path, uint32_t mask, uint32_t cookie, bool opened, bool closed);
    // A file found by reading its folder (its path fits), with whether
    // somebody has it open to write where the kernel could tell: what
    // became of it before it was seen is not known.
    void found(const QString& path, std::optional<bool> writing);
    // A folder came into the watched folder (made, moved in, or found).
    void folderCame(const QString& top);
    // A folder at the path below is to be read, has been, or could not be
    // watched or read to its end.
    void toRead(const QString& path);
    void read(const QString& path);
    void unseen(const QString& path);
    // The folder at the path, and everything in it, went; so many folders in
    // it were still to be read.
    void forgetFolder(const QString& path, int unread);
    // Whether the path is short enough to be named; when not, the folder it
    // lies in holds something too deep.
    bool fits(const QString& path);
    // Puts the name in the watched folder among the written ones, or takes
    // it out, as what is known of it says.
    void place(const QString& name);

    // More happened than the kernel could tell: what the folder holds is read
    // from it again. A file not found by that reading, nor told of since, is
    // gone once it is settled; the folders' tallies are counted afresh then.
    void readingAgain();
    // Settles what the reading of everything left for about so many
    // nanoseconds: whether it is all settled (and each folder placed anew).
    bool settleFor(qint64 nanoseconds);

    bool isOpen(const QString& name) const;
    // Whether the kernel has told opens of the file at the path that are not closed yet.
    bool hasOpens(const QString& path) const;
    bool isWriting() const { return m_writing > 0; }
    bool hasWritten() const { return !m_written.empty(); }
    QStringList written() const { return QStringList(m_written.cbegin(), m_written.cend()); }
    QString writtenAfter(const QString& name) const;
    QStringList tooDeep() const;
    bool holdsTooDeep() const { return m_tooDeep > 0; }
    bool has(const QString& path) const { return m_files.contains(path); }
    // Whether there is a great deal to free.
    bool isLarge() const;

private:
    // What is known of a file under one name.
    struct File {
        int opens = 0;        // opened and not closed since
        bool whole = false;   // closed after writing (or moved in so), not written to through an open since
        bool unsure = false;  // learned of by reading, and nobody could tell whether it is open: counts as open
        // Learned of by reading while somebody had it open to write: open
        // until a close after writing is told, whether the kernel told that
        // open (before our look, or still on its way) or it was never seen.
        bool writer = false;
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

    static bool countsAsOpen(const File& file) { return file.opens > 0 || file.unsure || file.writer; }
    static bool isBeingWritten(const File& file) { return (file.opens > 0 || file.writer) && !file.whole; }
    // Counts the file at the path in (1) or out (-1) of the files being
    // written and of its folder's tally; called around each change to it.
    void count(const QString& path, int sign);
    void countInFolder(const QString& path, const File& file, int sign);

    qsizetype m_longestBelow;
    // Every file below, by its path; a file's state on its way to another
    // name in the folder, by the move's cookie.
    QMap<QString, File> m_files;
    QHash<uint32_t, File> m_moving;
    QHash<QString, Tally> m_tallies;
    // The names written whole.
    std::set<QString> m_written;
    // How many files are being written, and how many tallies hold something too deep.
    int m_writing = 0;
    int m_tooDeep = 0;
    // The reading of everything under way, and once it is read, how far its
    // settling has come: files up to and with the one named are counted in
    // their folders' tallies.
    enum class Settling {
        done,   // nothing left to settle
        due,    // a reading of everything under way
        files,  // its files settled in name order up to and with the one named
    };
    quint64 m_pass = 0;
    Settling m_settling = Settling::done;
    QString m_settledUpTo;
};

} // namespace Platform
