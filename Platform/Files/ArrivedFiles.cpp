#include "Platform/Files/ArrivedFiles.h"

#include "Platform/Files/FolderListing.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <sys/inotify.h>
#include <utility>

namespace Platform {
namespace {

// The most files whose knowledge is freed on the thread that watched them.
constexpr qsizetype kFreedHere = 4096;

} // namespace

void ArrivedFiles::told(const QString& path, uint32_t mask, uint32_t cookie, bool opened, bool closed)
{
    count(path, -1);
    if (mask & IN_CREATE)
        m_files.insert(path, File{});
    if (opened)
        ++m_files[path].opens;
    // Written to through an open file: the bytes there now may be only some
    // of them. With nothing open (its modification time set alone, as 7-Zip
    // does once it has closed what it extracted, or its size cut by its
    // path), the bytes there are all there will be until it is opened again.
    // A file whose opens nobody could tell is being written by whoever writes.
    if (mask & IN_MODIFY) {
        File& file = m_files[path];
        if (countsAsOpen(file))
            file.whole = false;
    }
    if (closed) {
        File& file = m_files[path];
        file.opens = std::max(0, file.opens - 1);
        if (mask & IN_CLOSE_WRITE) {
            file.whole = true;
            file.unsure = false;
            file.writer = false;
        }
    }
    // A name moved away (a temporary file renamed to the real one) or removed
    // is no file of ours any more; one moved to another name here keeps what
    // is known of it (still open, not written whole). One never seen before
    // came in complete.
    if (mask & IN_MOVED_FROM)
        m_moving.insert(cookie, m_files.contains(path) ? m_files.take(path) : File{0, true});
    if (mask & IN_MOVED_TO)
        m_files.insert(path, m_moving.contains(cookie) ? m_moving.take(cookie) : File{0, true});
    if (mask & IN_DELETE)
        m_files.remove(path);
    // Told of now: there, whatever an earlier reading of everything found.
    const auto told = m_files.find(path);
    if (told != m_files.end())
        told->pass = m_pass;
    count(path, 1);
    fits(path);
    place(FolderListing::topOf(path));
}

void ArrivedFiles::found(const QString& path, std::optional<bool> writing)
{
    count(path, -1);
    File& file = m_files[path];
    if (writing == true) {
        // Its writer's open may have been told already, or be on its way
        // (what the kernel told before the look is read after it), or be
        // lost: either way it is open until a close after writing.
        file.writer = true;
        file.whole = false;
        file.unsure = false;
    } else if (writing == false) {
        // Nobody has it open to write now: the opens told of it are done
        // with (their closes may have been lost); any still on their way
        // come with their closes.
        file.opens = 0;
        file.writer = false;
        file.whole = true;
        file.unsure = false;
    } else {
        // Nobody can tell: open (so taken only once the folder has stayed
        // quiet a long while) until a close after writing is seen.
        file.whole = true;
        file.unsure = file.unsure || file.opens == 0;
    }
    file.pass = m_pass;
    count(path, 1);
    place(FolderListing::topOf(path));
}

void ArrivedFiles::folderCame(const QString& top)
{
    if (!m_tallies.contains(top))
        m_tallies.insert(top, Tally{});
}

void ArrivedFiles::toRead(const QString& path)
{
    if (!path.isEmpty())
        ++m_tallies[FolderListing::topOf(path)].unread;
}

void ArrivedFiles::read(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString top = FolderListing::topOf(path);
    const auto tally = m_tallies.find(top);
    if (tally != m_tallies.end())
        tally->unread = std::max(0, tally->unread - 1);
    place(top);
}

void ArrivedFiles::unseen(const QString& path)
{
    // A folder whose changes would go unseen, or whose names could not all
    // be read: the folder it lies in never counts as written whole.
    const auto tally = path.isEmpty() ? m_tallies.end() : m_tallies.find(FolderListing::topOf(path));
    if (tally != m_tallies.end())
        ++tally->unwatched;
}

void ArrivedFiles::forgetFolder(const QString& path, int unread)
{
    // Its files lie together in name order, each counted out as it goes.
    const QString prefix = path + u'/';
    for (auto file = m_files.lowerBound(prefix); file != m_files.end() && file.key().startsWith(prefix);) {
        count(file.key(), -1);
        file = m_files.erase(file);
    }
    const QString top = FolderListing::topOf(path);
    const auto tally = m_tallies.find(top);
    if (tally == m_tallies.end())
        return;
    if (path == top) {
        m_tooDeep -= tally->tooDeep ? 1 : 0;
        m_tallies.erase(tally);
        return;
    }
    tally->unread = std::max(0, tally->unread - unread);
}

bool ArrivedFiles::fits(const QString& path)
{
    if (QFile::encodeName(path).size() <= m_longestBelow)
        return true;
    const auto tally = m_tallies.find(FolderListing::topOf(path));
    if (tally != m_tallies.end() && !std::exchange(tally->tooDeep, true))
        ++m_tooDeep;
    return false;
}

void ArrivedFiles::place(const QString& name)
{
    bool whole = false;
    const auto tally = m_tallies.constFind(name);
    if (tally != m_tallies.cend()) {
        // A folder with no file in it is none the source saved (yet).
        whole = tally->files > 0 && tally->notWhole == 0 && tally->unwatched == 0 && tally->unread == 0 &&
                !tally->tooDeep;
    } else {
        const auto file = m_files.constFind(name);
        whole = file != m_files.cend() && file->whole;
    }
    if (whole)
        m_written.insert(name);
    else
        m_written.erase(name);
}

void ArrivedFiles::readingAgain()
{
    ++m_pass;
    m_moving.clear();
    m_tallies.clear();
    m_tooDeep = 0;
    m_settling = Settling::due;
}

bool ArrivedFiles::settleFor(qint64 nanoseconds)
{
    if (m_settling == Settling::done)
        return true;
    QElapsedTimer spent;
    spent.start();
    if (m_settling == Settling::due) {
        // The tallies are counted afresh from the files, as they are then.
        for (Tally& tally : m_tallies) {
            tally.files = 0;
            tally.notWhole = 0;
            tally.open = 0;
        }
        m_settling = Settling::files;
        m_settledUpTo.clear();
    }
    // What the reading did not find, and nothing has told of since, is gone.
    for (auto file = m_files.upperBound(m_settledUpTo); file != m_files.end();) {
        if (spent.nsecsElapsed() > nanoseconds)
            return false;
        const QString path = file.key();
        const QString top = FolderListing::topOf(path);
        if (file->pass != m_pass) {
            count(path, -1);
            file = m_files.erase(file);
        } else {
            countInFolder(path, *file, 1);
            ++file;
        }
        m_settledUpTo = path;
        // A folder's place waits for its whole tally; one no longer there
        // goes with its files.
        if (path == top || !m_tallies.contains(top))
            place(top);
    }
    m_settling = Settling::done;
    m_settledUpTo.clear();
    for (auto tally = m_tallies.cbegin(); tally != m_tallies.cend(); ++tally)
        place(tally.key());
    return true;
}

bool ArrivedFiles::isOpen(const QString& name) const
{
    const auto tally = m_tallies.constFind(name);
    if (tally != m_tallies.cend())
        return tally->open > 0;
    const auto file = m_files.constFind(name);
    return file != m_files.cend() && countsAsOpen(*file);
}

bool ArrivedFiles::hasOpens(const QString& path) const
{
    const auto file = m_files.constFind(path);
    return file != m_files.cend() && file->opens > 0;
}

QString ArrivedFiles::writtenAfter(const QString& name) const
{
    const auto next = m_written.upper_bound(name);
    return next == m_written.cend() ? QString() : *next;
}

QStringList ArrivedFiles::tooDeep() const
{
    QStringList names;
    for (auto tally = m_tallies.cbegin(); tally != m_tallies.cend(); ++tally) {
        if (tally->tooDeep)
            names.append(tally.key());
    }
    names.sort();
    return names;
}

bool ArrivedFiles::isLarge() const { return m_files.size() > kFreedHere || m_tallies.size() > kFreedHere; }

void ArrivedFiles::count(const QString& path, int sign)
{
    const auto file = m_files.constFind(path);
    if (file == m_files.cend())
        return;
    m_writing += isBeingWritten(*file) ? sign : 0;
    // A file that the settling of a reading of everything has not come to
    // yet is counted in its folder's tally once it does.
    if (m_settling == Settling::files && m_settledUpTo < path)
        return;
    countInFolder(path, *file, sign);
}

void ArrivedFiles::countInFolder(const QString& path, const File& file, int sign)
{
    const QString top = FolderListing::topOf(path);
    if (path == top)
        return;
    const auto tally = m_tallies.find(top);
    if (tally == m_tallies.end())
        return;
    tally->files += sign;
    tally->notWhole += file.whole ? 0 : sign;
    tally->open += countsAsOpen(file) ? sign : 0;
}

} // namespace Platform
