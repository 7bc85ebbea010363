#include "Platform/Files/FileCopy.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <climits>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// Writes all of the bytes; 0, or the error of the write that failed. A write
// that takes nothing without an error means the disk is full.
int writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return errno;
        if (wrote == 0)
            return ENOSPC;
        data += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return 0;
}

// Copies what is left of one open file into another; 0 or the error.
int pour(int in, int out)
{
    QByteArray buffer(1 << 17, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), static_cast<size_t>(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        if (const int error = writeAll(out, buffer.constData(), static_cast<size_t>(got)))
            return error;
    }
}

int copyLink(const QByteArray& from, const QByteArray& to)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(from.constData(), target.data(), static_cast<size_t>(target.size()));
    if (length < 0)
        return errno;
    target.truncate(length);
    return ::symlink(target.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

int FileCopy::file(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const int in = ::open(source.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISREG(st.st_mode) || st.st_mode == 0 ? errno : ENOTSUP;
        ::close(in);
        return error;
    }
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = pour(in, out);
    if (error == 0 && ::fchmod(out, st.st_mode & 07777) != 0)
        error = errno;
    // A full disk may first show at the close.
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error != 0)
        ::unlink(target.constData());
    return error;
}

int FileCopy::tree(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    struct stat st {};
    if (::lstat(source.constData(), &st) != 0)
        return errno;
    if (S_ISLNK(st.st_mode))
        return copyLink(source, target);
    if (S_ISREG(st.st_mode))
        return file(from, to);
    if (!S_ISDIR(st.st_mode))
        return ENOTSUP;
    // Owner-only while it fills, its own permissions once whole.
    if (::mkdir(target.constData(), 0700) != 0)
        return errno;
    // Read with the system's own calls: a folder that cannot be listed is an
    // error here, where a listing helper would answer with nothing.
    DIR* folder = ::opendir(source.constData());
    if (!folder)
        return errno;
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) {
            error = errno;
            break;
        }
        const QString name = QFile::decodeName(entry->d_name);
        if (name == u"." || name == u"..")
            continue;
        error = tree(QDir(from).filePath(name), QDir(to).filePath(name));
        if (error != 0)
            break;
    }
    ::closedir(folder);
    if (error != 0)
        return error;
    return ::chmod(target.constData(), st.st_mode & 07777) == 0 ? 0 : errno;
}

} // namespace Platform
