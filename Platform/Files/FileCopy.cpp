#include "Platform/Files/FileCopy.h"

#include "Platform/Files/Leftover.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <climits>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// A folder the copy made, and the mode it gets once the copy is whole.
struct FolderMode {
    QByteArray path;
    mode_t mode;
};

int copyLink(const QByteArray& from, const QByteArray& to)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(from.constData(), target.data(), static_cast<size_t>(target.size()));
    if (length < 0)
        return errno;
    target.truncate(length);
    return ::symlink(target.constData(), to.constData()) == 0 ? 0 : errno;
}

// Copies as FileCopy::tree does, noting each folder it makes (parents before
// what they hold) with its mode, which it does not set.
int copyTree(const QString& from, const QString& to, std::vector<FolderMode>& folders)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    struct stat st {};
    if (::lstat(source.constData(), &st) != 0)
        return errno;
    if (S_ISLNK(st.st_mode))
        return copyLink(source, target);
    if (S_ISREG(st.st_mode))
        return FileCopy::file(from, to);
    if (!S_ISDIR(st.st_mode))
        return ENOTSUP;
    // Owner-only while it fills, its own permissions once the copy is whole.
    if (::mkdir(target.constData(), 0700) != 0)
        return errno;
    folders.push_back({target, static_cast<mode_t>(st.st_mode & 07777)});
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
        error = copyTree(QDir(from).filePath(name), QDir(to).filePath(name), folders);
        if (error != 0)
            break;
    }
    ::closedir(folder);
    return error;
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
    std::vector<FolderMode> folders;
    int error = copyTree(from, to, folders);
    // Each folder gets its own mode once everything is copied, the deepest
    // first: a mode that keeps its owner out (read-only, no search bit) set
    // as soon as a folder was full would stop a clean-up of the copy, and one
    // set on a folder before its subfolders would stop the rest.
    for (auto it = folders.crbegin(); error == 0 && it != folders.crend(); ++it) {
        if (::chmod(it->path.constData(), it->mode) != 0)
            error = errno;
    }
    // A failed copy leaves nothing: `to` is removed only when this copy made
    // it as a folder (a file or a link that failed is gone already).
    if (error != 0 && !folders.empty())
        Leftover::remove(to);
    return error;
}

} // namespace Platform
