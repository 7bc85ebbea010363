#include "Platform/Files/NoReplace.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/DiskMove.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace Platform {

bool NoReplace::taken(const QString& path) { return taken(QFile::encodeName(path)); }

bool NoReplace::taken(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

bool NoReplace::createFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int NoReplace::writeFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    int error = Descriptor::writeAll(fd, bytes);
    // A full disk may first show at the close.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // Part of the bytes under the name is no file of the caller's.
    if (error != 0)
        ::unlink(native.constData());
    return error;
}

bool NoReplace::createFolder(const QString& path)
{
    return ::mkdir(QFile::encodeName(path).constData(), 0755) == 0;
}

bool NoReplace::rename(const QString& from, const QString& to)
{
    return rename(QFile::encodeName(from), QFile::encodeName(to));
}

bool NoReplace::rename(const QByteArray& src, const QByteArray& dst)
{
    return renameAt(AT_FDCWD, src, AT_FDCWD, dst);
}

bool NoReplace::renameAt(int fromFolder, const QByteArray& src, int toFolder, const QByteArray& dst)
{
    if (::syscall(SYS_renameat2, fromFolder, src.constData(), toFolder, dst.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system does not know RENAME_NOREPLACE.
    struct stat st {};
    if (::fstatat(fromFolder, src.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        if (::linkat(fromFolder, src.constData(), toFolder, dst.constData(), 0) == 0) {
            ::unlinkat(fromFolder, src.constData(), 0);
            return true;
        }
        // A disk without hard links (vfat, served by a program) names a
        // file as a folder is named.
        if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
            return false;
    }
    if (struct stat there {}; ::fstatat(toFolder, dst.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        // The look above leaves errno as it found it; say why here.
        errno = EEXIST;
        return false;
    }
    return ::renameat(fromFolder, src.constData(), toFolder, dst.constData()) == 0;
}

bool NoReplace::move(const QString& from, const QString& to)
{
    return move(QFile::encodeName(from), QFile::encodeName(to));
}

bool NoReplace::move(const QByteArray& from, const QByteArray& to)
{
    if (rename(from, to))
        return true;
    if (errno != EXDEV)
        return false;
    if (taken(to)) {
        errno = EEXIST;
        return false;
    }
    // Copied under a hidden noted name, named without replacing, and only
    // then is what was copied taken from the original.
    if (const int error = DiskMove::run(from, to)) {
        errno = error;
        return false;
    }
    return true;
}

} // namespace Platform
