/*
 * Takes stat snapshots of disk entries and compares them with later ones, to tell an entry that
 * was replaced or rewritten from one left alone. Each comparison starts from sameEntry(); the
 * stricter ones go on to size and times. An answer holds only for the moment of its stat.
 */
#include "Platform/Files/EntryStamp.h"

namespace Platform {
namespace {

bool sameTime(const struct timespec& a, const struct timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

} // namespace

std::optional<EntryStamp> EntryStamp::of(int fd)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return std::nullopt;
    return EntryStamp(now);
}

std::optional<EntryStamp> EntryStamp::at(const QByteArray& path)
{
    struct stat now {};
    if (::lstat(path.constData(), &now) != 0)
        return std::nullopt;
    return EntryStamp(now);
}

bool EntryStamp::sameEntry(const struct stat& now) const
{
    // A freed inode number can be reused for another kind of entry, so the type counts too;
    // permission bits are masked out.
    return m_seen.st_dev == now.st_dev && m_seen.st_ino == now.st_ino
           && (m_seen.st_mode & S_IFMT) == (now.st_mode & S_IFMT);
}

bool EntryStamp::unchanged(const struct stat& now, nlink_t namesGone) const
{
    if (!sameEntry(now))
        return false;
    // A folder's own times move with every name that comes or goes in it,
    // and a link cannot be rewritten: what they hold is told apart by the
    // caller, name by name.
    if (!S_ISREG(now.st_mode))
        return true;
    if (m_seen.st_size != now.st_size || !sameTime(m_seen.st_mtim, now.st_mtim))
        return false;
    if (sameTime(m_seen.st_ctim, now.st_ctim))
        return true;
    // Seen with 3 names, 2 since removed by the caller: 1 must be left. The >= test keeps the
    // unsigned subtraction from wrapping.
    return namesGone > 0 && m_seen.st_nlink >= namesGone && now.st_nlink == m_seen.st_nlink - namesGone;
}

bool EntryStamp::differsInChangeTimeAlone(const struct stat& now) const
{
    return sameEntry(now) && S_ISREG(now.st_mode) && m_seen.st_size == now.st_size
           && sameTime(m_seen.st_mtim, now.st_mtim) && !sameTime(m_seen.st_ctim, now.st_ctim);
}

bool operator==(const EntryStamp& a, const EntryStamp& b)
{
    const struct stat& x = a.m_seen;
    const struct stat& y = b.m_seen;
    // Stricter than unchanged(): permission bits and times count for folders and links too.
    return a.sameEntry(y) && x.st_mode == y.st_mode && x.st_size == y.st_size && x.st_nlink == y.st_nlink
           && sameTime(x.st_mtim, y.st_mtim) && sameTime(x.st_ctim, y.st_ctim);
}

bool EntryStamp::unchanged(int fd) const
{
    struct stat now {};
    return ::fstat(fd, &now) == 0 && unchanged(now);
}

} // namespace Platform
