#include "Platform/Files/CopyMeta.h"

#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>

#include <cerrno>
#include <cstring>
#include <endian.h>
#include <sys/xattr.h>

namespace Platform {
namespace {

constexpr char kAccessList[] = "system.posix_acl_access";
constexpr char kDefaultList[] = "system.posix_acl_default";
constexpr char kUserPrefix[] = "user.";

// The disk keeps no attributes of that kind (ENOTSUP and EOPNOTSUPP are
// one on Linux).
bool keepsNone(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }
// The copy's disk cannot hold that attribute: none of its kind, or not one
// so large (ext4 says ENOSPC for a value that its inode and block cannot
// take, a disk with less room for attributes than the original's E2BIG).
bool cannotHold(int error) { return keepsNone(error) || error == E2BIG || error == ENOSPC; }

// One attribute's value: none when the entry has none or its disk keeps
// none; 0, or the system's error.
int attributeOf(int fd, const char* name, std::optional<QByteArray>& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0)
            return errno == ENODATA || keepsNone(errno) ? 0 : errno;
        QByteArray bytes(size, Qt::Uninitialized);
        const ssize_t got = ::fgetxattr(fd, name, bytes.data(), static_cast<size_t>(size));
        if (got < 0 && errno == ERANGE)
            continue;  // it grew between the two calls
        if (got < 0)
            return errno == ENODATA ? 0 : errno;
        if (got > size)
            continue;  // an empty value asked for its size again, and it has one now
        bytes.truncate(got);
        value = bytes;
        return 0;
    }
}

// The names of the entry's attributes that the system lets us see; 0, or
// the system's error.
int attributeNames(int fd, std::vector<QByteArray>& names)
{
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return keepsNone(errno) ? 0 : errno;
        QByteArray list(size, Qt::Uninitialized);
        const ssize_t got = ::flistxattr(fd, list.data(), static_cast<size_t>(size));
        if ((got < 0 && errno == ERANGE) || got > size)
            continue;
        if (got < 0)
            return errno;
        list.truncate(got);
        for (const QByteArray& name : list.split('\0')) {
            if (!name.isEmpty())
                names.push_back(name);
        }
        return 0;
    }
}

int writeAttribute(int fd, const char* name, const QByteArray& value)
{
    return ::fsetxattr(fd, name, value.constData(), static_cast<size_t>(value.size()), 0) == 0 ? 0 : errno;
}

// Takes away a list the entry got without its original having one.
int dropList(int fd, const char* name)
{
    if (::fremovexattr(fd, name) == 0 || errno == ENODATA || keepsNone(errno))
        return 0;
    return errno;
}

// The disk cannot hold that mode: vfat gives every file the one its mount
// set and refuses another (EPERM), a disk served by a program may have no
// modes at all (ENOSYS, ENOTSUP). The copy is new and its maker's own:
// EPERM there tells no lack of rights.
bool holdsNoSuchMode(int error) { return error == EPERM || error == ENOSYS || keepsNone(error); }

// Gives the open copy `mode`. Where its disk cannot hold it, the copy keeps
// the disk's own, as a file manager's copy does, less the write bits
// `mode` withholds where the disk lets them go (vfat keeps a read-only
// flag for all at once): nobody gets more than the disk gives every file
// on it.
int setMode(int fd, mode_t mode)
{
    if (::fchmod(fd, mode) == 0)
        return 0;
    if (!holdsNoSuchMode(errno))
        return errno;
    struct stat given {};
    if (::fstat(fd, &given) != 0)
        return errno;
    const mode_t widerWrite = given.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH) & ~mode;
    if (widerWrite != 0 && ::fchmod(fd, (given.st_mode & 07777) & ~widerWrite) != 0 && !holdsNoSuchMode(errno))
        return errno;
    return 0;
}

} // namespace

int CopyMeta::read(int fd, const struct stat& seen)
{
    m_mode = seen.st_mode & 07777;
    m_folder = S_ISDIR(seen.st_mode);
    m_times[0] = seen.st_atim;
    m_times[1] = seen.st_mtim;
    m_attributes.clear();
    m_access.reset();
    m_default.reset();
    std::vector<QByteArray> names;
    if (const int error = attributeNames(fd, names))
        return error;
    for (const QByteArray& name : names) {
        if (!name.startsWith(kUserPrefix))
            continue;
        std::optional<QByteArray> value;
        if (const int error = attributeOf(fd, name.constData(), value))
            return error;
        if (value)  // gone since it was listed: nothing to keep
            m_attributes.emplace_back(name, *value);
    }
    if (const int error = attributeOf(fd, kAccessList, m_access))
        return error;
    if (m_folder) {
        if (const int error = attributeOf(fd, kDefaultList, m_default))
            return error;
    }
    return 0;
}

int CopyMeta::setOn(int fd) const
{
    // The user's attributes first: only one who may write the entry may set
    // them, and the copy's own mode may not let its owner write.
    for (const auto& [name, value] : m_attributes) {
        if (const int error = writeAttribute(fd, name.constData(), value); error != 0 && !cannotHold(error))
            return error;
    }
    if (!m_access) {
        if (const int error = dropList(fd, kAccessList))
            return error;
    }
    if (m_folder && !m_default) {
        if (const int error = dropList(fd, kDefaultList))
            return error;
    }
    // The mode as it is without the list, so that the copy never gives more
    // than the original, then the list, which gives the mode back whole
    // where the disk holds it.
    if (const int error = setMode(fd, m_access ? withoutList(m_mode, *m_access) : m_mode))
        return error;
    if (m_access) {
        if (const int error = writeAttribute(fd, kAccessList, *m_access); error != 0 && !cannotHold(error))
            return error;
    }
    if (m_default) {
        if (const int error = writeAttribute(fd, kDefaultList, *m_default); error != 0 && !cannotHold(error))
            return error;
    }
    // A disk that cannot keep the times costs the copy nothing of its bytes.
    ::futimens(fd, m_times);
    return 0;
}

mode_t CopyMeta::withoutList(mode_t mode, const QByteArray& access)
{
    constexpr qsizetype headerSize = sizeof(posix_acl_xattr_header);
    constexpr qsizetype entrySize = sizeof(posix_acl_xattr_entry);
    std::optional<unsigned> group;
    std::optional<unsigned> mask;
    posix_acl_xattr_header header{};
    if (access.size() >= headerSize && (access.size() - headerSize) % entrySize == 0) {
        std::memcpy(&header, access.constData(), sizeof header);
        for (qsizetype at = headerSize; le32toh(header.a_version) == POSIX_ACL_XATTR_VERSION && at < access.size();
             at += entrySize) {
            posix_acl_xattr_entry entry{};
            std::memcpy(&entry, access.constData() + at, sizeof entry);
            const unsigned permissions = le16toh(entry.e_perm) & (ACL_READ | ACL_WRITE | ACL_EXECUTE);
            if (le16toh(entry.e_tag) == ACL_GROUP_OBJ)
                group = permissions;
            else if (le16toh(entry.e_tag) == ACL_MASK)
                mask = permissions;
        }
    }
    // A list that cannot be read gives the group nothing.
    const unsigned groupBits = group ? *group & (mask ? *mask : 07u) : 0u;
    return (mode & ~mode_t(S_IRWXG)) | mode_t(groupBits << 3);
}

} // namespace Platform
