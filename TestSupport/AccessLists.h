#pragma once

// For tests of what a copy keeps besides its bytes: access control lists
// written as the system stores them (system.posix_acl_access and _default),
// the user's attributes and lists an entry carries, and whether another
// user may open a file. Root, which CI runs as, ignores modes and lists, so
// that last question is asked in a child that became the other user.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include <endian.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace TestSupport {

inline constexpr char accessListName[] = "system.posix_acl_access";
inline constexpr char defaultListName[] = "system.posix_acl_default";

// One entry of a list: ACL_USER_OBJ, ACL_USER, ACL_GROUP_OBJ, ACL_GROUP,
// ACL_MASK or ACL_OTHER with ACL_READ, ACL_WRITE and ACL_EXECUTE; the user
// or group for ACL_USER and ACL_GROUP. The system takes them in that order.
struct ListEntry {
    unsigned tag = 0;
    unsigned permissions = 0;
    std::uint32_t id = static_cast<std::uint32_t>(ACL_UNDEFINED_ID);
};

// A list as the system stores it in an attribute.
inline QByteArray accessList(std::initializer_list<ListEntry> entries)
{
    QByteArray bytes;
    const posix_acl_xattr_header header{htole32(POSIX_ACL_XATTR_VERSION)};
    bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
    for (const ListEntry& each : entries) {
        const posix_acl_xattr_entry entry{htole16(static_cast<std::uint16_t>(each.tag)),
                                          htole16(static_cast<std::uint16_t>(each.permissions)), htole32(each.id)};
        bytes.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    }
    return bytes;
}

// Sets an attribute (or a list) on an entry: 0, or the system's error.
inline int setAttribute(const QString& path, const char* name, const QByteArray& value)
{
    return ::lsetxattr(QFile::encodeName(path).constData(), name, value.constData(),
                       static_cast<size_t>(value.size()), 0) == 0
               ? 0
               : errno;
}

// The user's attributes and the access lists an entry carries, as
// "name=value" with the value in hex, in name order; other kinds of
// attributes are left out. Empty when it carries none or its disk keeps
// none; one "(unreadable: error)" line when they could not be read.
inline QStringList attributesOf(const QString& path)
{
    const QByteArray at = QFile::encodeName(path);
    const auto unreadable = [] { return QStringList{QStringLiteral("(unreadable: %1)").arg(errno)}; };
    const ssize_t size = ::llistxattr(at.constData(), nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP ? QStringList() : unreadable();
    QByteArray list(size, Qt::Uninitialized);
    const ssize_t got = ::llistxattr(at.constData(), list.data(), static_cast<size_t>(size));
    if (got < 0)
        return unreadable();
    list.truncate(got);
    QStringList lines;
    for (const QByteArray& name : list.split('\0')) {
        if (!name.startsWith("user.") && name != accessListName && name != defaultListName)
            continue;
        const ssize_t length = ::lgetxattr(at.constData(), name.constData(), nullptr, 0);
        QByteArray value(length < 0 ? 0 : length, Qt::Uninitialized);
        if (length < 0 || ::lgetxattr(at.constData(), name.constData(), value.data(), value.size()) != length)
            return unreadable();
        lines << QString::fromLatin1(name + '=' + value.toHex());
    }
    lines.sort();
    return lines;
}

// Opens the file with `flags` as that user with that group alone, in a
// forked child (it only makes system calls, so it needs no exec): 0, or the
// error the child met. None when this process may not become another user
// (only root may).
inline std::optional<int> openAs(uid_t user, gid_t group, const QString& path, int flags)
{
    if (::geteuid() != 0)
        return std::nullopt;
    const QByteArray at = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
            ::_exit(255);
        const int fd = ::open(at.constData(), flags | O_CLOEXEC);
        ::_exit(fd >= 0 ? 0 : errno);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace TestSupport
