#include "Platform/Files/DiskMove.h"

#include "Platform/Files/Leftover.h"
#include "Platform/Files/NoReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {
namespace {

// Whether this thread may remove other users' entries from a sticky folder.
bool overridesOwners()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    return ::syscall(SYS_capget, &header, data) == 0 && (data[0].effective & (1u << CAP_FOWNER)) != 0;
}

// Whether an entry may be taken out of the folder it lies in, as the kernel
// decides: the folder must let us change it and, when it is sticky (/tmp,
// /dev/shm, any 1777 folder), only the entry's owner, the folder's owner or
// one who may override owners can. 0, or the error the removal would meet.
int mayTakeOut(const QByteArray& folder, const struct stat& folderSeen, const struct stat& entry)
{
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    const uid_t self = ::geteuid();
    if ((folderSeen.st_mode & S_ISVTX) != 0 && entry.st_uid != self && folderSeen.st_uid != self && !overridesOwners())
        return EPERM;
    return 0;
}

// The folder a path lies in, as the system names it.
QByteArray folderOf(const QByteArray& path) { return path.left(std::max<qsizetype>(path.lastIndexOf('/'), 1)); }

// The first entry of the original that could not be taken out of its
// folder once copied, and why; none when all can.
FileCopy::Failure firstFixed(const QString& from)
{
    const QByteArray item = QFile::encodeName(from);
    const QByteArray parent = folderOf(item);
    struct stat folder {};
    struct stat seen {};
    if (::stat(parent.constData(), &folder) != 0 || ::lstat(item.constData(), &seen) != 0)
        return {errno, from};
    if (const int error = mayTakeOut(parent, folder, seen))
        return {error, from};
    QHash<QByteArray, struct stat> folders;
    return FileCopy::walk(from, [&](const QByteArray& path, const struct stat& entry) {
        if (S_ISDIR(entry.st_mode))
            folders.insert(path, entry);
        if (path == item)
            return 0;
        const QByteArray in = folderOf(path);
        return mayTakeOut(in, folders.value(in), entry);
    });
}

bool sameTime(const struct timespec& a, const struct timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Whether what lies at a path now is the entry as it was copied. A file must
// be unchanged as well: its size and times as before (its change time moves
// with its count of names too, which removing another of its names changes).
bool asCopied(const struct stat& seen, const struct stat& now)
{
    if (seen.st_dev != now.st_dev || seen.st_ino != now.st_ino || (seen.st_mode & S_IFMT) != (now.st_mode & S_IFMT))
        return false;
    if (!S_ISREG(now.st_mode))
        return true;
    return seen.st_size == now.st_size && sameTime(seen.st_mtim, now.st_mtim)
           && (seen.st_nlink != now.st_nlink || sameTime(seen.st_ctim, now.st_ctim));
}

// What lies in a folder that could not be removed: its first entry by name,
// followed down through folders to what they hold.
QString firstLeftIn(const QString& folder)
{
    QString path = folder;
    for (;;) {
        const QFileInfo info(path);
        if (!info.isDir() || info.isSymLink())
            return path;
        const QStringList names =
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (names.isEmpty())
            return path;
        path = QDir(path).filePath(names.first());
    }
}

} // namespace

DiskMove::DiskMove(const QString& from, const QString& folder, const QString& journal, FileCopy::Stop stop)
    : m_from(QDir::cleanPath(QFileInfo(from).absoluteFilePath()))
    , m_folder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
    , m_journal(journal.isEmpty() ? PartialFile::journalFolder() : journal)
    , m_stop(std::move(stop))
{
}

DiskMove::Outcome DiskMove::copy()
{
    // Whatever can be told before copying is told first: a move that would
    // fail later has then copied nothing.
    if (const FileCopy::Failure failure = FileCopy::check(m_from); failure.error != 0)
        return {Cause::unreadable, failure.error, failure.at};
    if (const FileCopy::Failure failure = firstFixed(m_from); failure.error != 0)
        return {Cause::fixed, failure.error, failure.at};
    m_partial.emplace(PartialFile::hiddenPathIn(m_folder), m_journal);
    const FileCopy::Failure failure = FileCopy::tree(
        m_from, m_partial->path(),
        [this](const QString& path) { return m_partial->withdrawn() || (m_stop && m_stop(path)); }, &m_taken);
    if (failure.error != 0)
        return {failure.at.isEmpty() ? Cause::unwritable : Cause::unreadable, failure.error, failure.at};
    return {};
}

QString DiskMove::copyPath() const { return m_partial ? m_partial->path() : QString(); }

DiskMove::Outcome DiskMove::finish(const QString& placed)
{
    Outcome outcome;
    const auto note = [&](Cause cause, int error, const QString& at) {
        if (outcome.cause == Cause::none)
            outcome = {cause, error, at};
    };
    bool tookAny = false;
    // What a folder holds goes before the folder.
    for (auto it = m_taken.crbegin(); it != m_taken.crend(); ++it) {
        const QByteArray& path = it->path;
        const QString shown = QFile::decodeName(path);
        struct stat now {};
        if (::lstat(path.constData(), &now) != 0) {
            if (errno != ENOENT)  // gone already is as good as taken
                note(Cause::fixed, errno, shown);
            continue;
        }
        if (!asCopied(it->seen, now)) {
            note(Cause::changed, 0, shown);
            continue;
        }
        const bool folder = S_ISDIR(now.st_mode);
        if (::unlinkat(AT_FDCWD, path.constData(), folder ? AT_REMOVEDIR : 0) == 0) {
            tookAny = true;
            continue;
        }
        const int error = errno;
        if (folder && (error == ENOTEMPTY || error == EEXIST))
            note(Cause::changed, 0, firstLeftIn(shown));  // it holds what the copy never saw
        else
            note(Cause::fixed, error, shown);
    }
    // Nothing of the original could be taken: it stays whole, and the copy
    // goes again, so the move changed nothing.
    outcome.split = outcome.cause != Cause::none && (tookAny || !Leftover::remove(placed));
    return outcome;
}

int DiskMove::run(const QString& from, const QString& to)
{
    DiskMove move(from, QFileInfo(to).absolutePath());
    Outcome outcome = move.copy();
    if (outcome.cause != Cause::none)
        return outcome.error != 0 ? outcome.error : EBUSY;
    if (!NoReplace::rename(move.copyPath(), to))
        return errno;
    outcome = move.finish(to);
    if (outcome.cause == Cause::none)
        return 0;
    if (outcome.split)
        return ENOTEMPTY;
    return outcome.error != 0 ? outcome.error : EBUSY;
}

} // namespace Platform
