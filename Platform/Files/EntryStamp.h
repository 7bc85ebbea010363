#pragma once

#include <QByteArray>

#include <optional>
#include <sys/stat.h>

namespace Platform {

// An entry of the disk as it was seen, to tell later whether it is still that
// entry unchanged: the same device and inode and the same type, and for a
// regular file the same size, modification time and change time. The change
// time is the system's own and cannot be set: a rewrite in place whose
// modification time was set back (cp -p, rsync -t --inplace, touch -r) still
// moves it, as a new mode or another name for the file does.
//
// A move between disks takes a moved change time after its copy for a
// change. A reader or a copy that only needs the bytes to be the same asks
// ReadStamp, which settles a difference in the change time alone by the
// bytes.
class EntryStamp {
public:
    EntryStamp() = default;
    explicit EntryStamp(const struct stat& seen)
        : m_seen(seen)
    {
    }
    // What the system says of an open file now; none when it cannot say.
    static std::optional<EntryStamp> of(int fd);
    // What it says of the entry at a path (as the system's bytes) now, a
    // link as the link; none when nothing is there.
    static std::optional<EntryStamp> at(const QByteArray& path);

    const struct stat& seen() const { return m_seen; }
    bool isFolder() const { return S_ISDIR(m_seen.st_mode); }

    // Whether `now` is the same entry: device, inode and type.
    bool sameEntry(const struct stat& now) const;
    // Whether `now` is the same entry, unchanged since. `namesGone` is how
    // many of a file's names the caller itself removed since: each moves its
    // change time, and its count of names says how many went.
    bool unchanged(const struct stat& now, nlink_t namesGone = 0) const;
    // Whether the open file is the same entry, unchanged since.
    bool unchanged(int fd) const;
    // Whether `now` is the same regular file with the same size and
    // modification time, and only its change time moved: by a rename, a new
    // mode or owner, another name, an extended attribute, which leave the
    // bytes alone, or by a rewrite whose modification time was set back,
    // which does not. Only the bytes can tell these apart.
    bool differsInChangeTimeAlone(const struct stat& now) const;

    // Seen alike: the same entry, type, size, count of names and times.
    friend bool operator==(const EntryStamp& a, const EntryStamp& b);

private:
    struct stat m_seen {};
};

} // namespace Platform
