#pragma once

#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace Platform {

// What a copy keeps of its original besides what it holds, as `cp -a` and a
// move between disks with `mv` keep it: the mode with the access control
// list (and a folder's default list, which what is made in it later gets),
// the user's own attributes ("user.*": where a download came from, its tags)
// and the times. Read from the open original once it is copied and set on
// the open copy, both through their descriptors.
//
// Other attributes are not carried: a security label or a program's
// capabilities belong to where they were given, and trusted.* is root's.
// Linux keeps no list and lets no user attribute on a link, so a link
// keeps its times only.
class CopyMeta {
public:
    // Reads them from the open original (a regular file or a folder) that
    // the system described as `seen`: 0, or the system's error.
    [[nodiscard]] int read(int fd, const struct stat& seen);

    // Sets them on the open copy, which its maker still owns alone: 0, or
    // the error of the call that failed. A disk that cannot hold an
    // attribute or a list (ENOTSUP: vfat, ramfs, a tmpfs without user
    // attributes; or not one so large) costs the copy only that; the mode
    // then gives nobody more than the list did (withoutList). A disk that
    // cannot hold the mode (vfat) leaves the copy the one it gives every
    // file, less the write bits the original withholds where it lets them
    // go. A list the copy got from the folder it was made in is taken away:
    // it has its original's, or none.
    [[nodiscard]] int setOn(int fd) const;

    // The mode a copy gets where its disk cannot hold the original's access
    // list (`access`, the bytes of system.posix_acl_access): with a list,
    // the group bits of a mode are the list's mask, the most any named user
    // or group may have, which would give the owning group what its own
    // entry withholds. So the group bits are the owning group's entry
    // within the mask; users and groups the list named get nothing of
    // their own.
    static mode_t withoutList(mode_t mode, const QByteArray& access);

private:
    mode_t m_mode = 0;
    bool m_folder = false;
    timespec m_times[2]{};
    std::vector<std::pair<QByteArray, QByteArray>> m_attributes;  // user.* names and values
    std::optional<QByteArray> m_access;
    std::optional<QByteArray> m_default;
};

} // namespace Platform
