#include "Platform/Files/FileCopy.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/Leftover.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <climits>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

using Failure = FileCopy::Failure;

// The original's entry at `path` could not be copied.
Failure inOriginal(int error, const QByteArray& path) { return {error, QFile::decodeName(path)}; }
// The copy could not be written.
Failure inCopy(int error) { return {error, {}}; }

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Copies what is left of one open file into another, asking `stop` after
// each piece.
Failure pour(int in, int out, const QByteArray& from, const FileCopy::Stop& stop)
{
    const Descriptor::Copied copied =
        Descriptor::copyRest(in, out, [&] { return stop && stop(QFile::decodeName(from)); });
    switch (copied.fault) {
    case Descriptor::Copied::Fault::none:
        return {};
    case Descriptor::Copied::Fault::reading:
        return inOriginal(copied.error, from);
    case Descriptor::Copied::Fault::writing:
    case Descriptor::Copied::Fault::stopped:
        break;
    }
    return inCopy(copied.error);
}

// Copies a regular file; `seen` gets what fstat said of the original as it
// was opened, before anything was read.
Failure copyFile(const QByteArray& from, const QByteArray& to, const FileCopy::Stop& stop, struct stat* seen)
{
    const int in = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return inOriginal(errno, from);
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISREG(st.st_mode) || st.st_mode == 0 ? errno : ENOTSUP;
        ::close(in);
        return inOriginal(error, from);
    }
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return inCopy(error);
    }
    Failure failure = pour(in, out, from, stop);
    if (failure.error == 0 && ::fchmod(out, st.st_mode & 07777) != 0)
        failure = inCopy(errno);
    // A full disk may first show at the close.
    if (::close(out) != 0 && failure.error == 0)
        failure = inCopy(errno);
    ::close(in);
    if (failure.error != 0)
        ::unlink(to.constData());
    else if (seen)
        *seen = st;
    return failure;
}

// The names in a folder, without "." and "..", in byte order; 0 or the
// error. Read with the system's own calls: a folder that cannot be listed is
// an error here, where a listing helper would answer with nothing. Listed
// whole before anything is done with them, so no folder stays open while
// the ones inside it are worked through.
int namesIn(const QByteArray& folder, std::vector<QByteArray>& names)
{
    DIR* listing = ::opendir(folder.constData());
    if (!listing)
        return errno;
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (!entry) {
            error = errno;
            break;
        }
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return error;
}

// A folder the copy made, and the mode it gets once the copy is whole.
struct FolderMode {
    QByteArray path;
    mode_t mode;
};

Failure copyLink(const QByteArray& from, const QByteArray& to)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(from.constData(), target.data(), static_cast<size_t>(target.size()));
    if (length < 0)
        return inOriginal(errno, from);
    target.truncate(length);
    return ::symlink(target.constData(), to.constData()) == 0 ? Failure{} : inCopy(errno);
}

struct TreeCopy {
    const FileCopy::Stop& stop;
    std::vector<FileCopy::Taken>* taken;
    // Each folder the copy makes (parents before what they hold) with its
    // mode, which is set only once the copy is whole.
    std::vector<FolderMode> folders;

    void note(const QByteArray& path, const struct stat& seen)
    {
        if (taken)
            taken->push_back({path, seen});
    }

    Failure copy(const QByteArray& from, const QByteArray& to)
    {
        if (stop && stop(QFile::decodeName(from)))
            return inCopy(ECANCELED);
        struct stat st {};
        if (::lstat(from.constData(), &st) != 0)
            return inOriginal(errno, from);
        if (S_ISLNK(st.st_mode)) {
            Failure failure = copyLink(from, to);
            if (failure.error == 0)
                note(from, st);
            return failure;
        }
        if (S_ISREG(st.st_mode)) {
            struct stat seen {};
            Failure failure = copyFile(from, to, stop, &seen);
            if (failure.error == 0)
                note(from, seen);
            return failure;
        }
        if (!S_ISDIR(st.st_mode))
            return inOriginal(ENOTSUP, from);
        // Owner-only while it fills, its own permissions once the copy is whole.
        if (::mkdir(to.constData(), 0700) != 0)
            return inCopy(errno);
        folders.push_back({to, static_cast<mode_t>(st.st_mode & 07777)});
        std::vector<QByteArray> names;
        if (const int error = namesIn(from, names))
            return inOriginal(error, from);
        note(from, st);
        for (const QByteArray& name : names) {
            Failure failure = copy(joined(from, name), joined(to, name));
            if (failure.error != 0)
                return failure;
        }
        return {};
    }
};

Failure walkFrom(const QByteArray& path, const FileCopy::Visit& visit)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return inOriginal(errno, path);
    if (const int error = visit(path, st))
        return inOriginal(error, path);
    if (!S_ISDIR(st.st_mode))
        return {};
    std::vector<QByteArray> names;
    if (const int error = namesIn(path, names))
        return inOriginal(error, path);
    for (const QByteArray& name : names) {
        Failure failure = walkFrom(joined(path, name), visit);
        if (failure.error != 0)
            return failure;
    }
    return {};
}

} // namespace

int FileCopy::file(const QString& from, const QString& to)
{
    return copyFile(QFile::encodeName(from), QFile::encodeName(to), {}, nullptr).error;
}

int FileCopy::tree(const QString& from, const QString& to) { return tree(from, to, {}).error; }

FileCopy::Failure FileCopy::tree(const QString& from, const QString& to, const Stop& stop, std::vector<Taken>* taken)
{
    TreeCopy copy{stop, taken, {}};
    Failure failure = copy.copy(QFile::encodeName(from), QFile::encodeName(to));
    // Each folder gets its own mode once everything is copied, the deepest
    // first: a mode that keeps its owner out (read-only, no search bit) set
    // as soon as a folder was full would stop a clean-up of the copy, and one
    // set on a folder before its subfolders would stop the rest.
    for (auto it = copy.folders.crbegin(); failure.error == 0 && it != copy.folders.crend(); ++it) {
        if (::chmod(it->path.constData(), it->mode) != 0)
            failure = inCopy(errno);
    }
    if (failure.error != 0) {
        // A failed copy leaves nothing: `to` is removed only when this copy
        // made it as a folder (a file or a link that failed is gone already).
        if (!copy.folders.empty())
            Leftover::remove(to);
        if (taken)
            taken->clear();
    }
    return failure;
}

FileCopy::Failure FileCopy::check(const QString& from)
{
    return walk(from, [](const QByteArray& path, const struct stat& entry) {
        if (S_ISLNK(entry.st_mode))
            return 0;  // copied as the link itself
        if (S_ISREG(entry.st_mode))
            return ::faccessat(AT_FDCWD, path.constData(), R_OK, AT_EACCESS) == 0 ? 0 : errno;
        if (S_ISDIR(entry.st_mode))
            return ::faccessat(AT_FDCWD, path.constData(), R_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
        return ENOTSUP;
    });
}

FileCopy::Failure FileCopy::walk(const QString& from, const Visit& visit)
{
    return walkFrom(QFile::encodeName(from), visit);
}

} // namespace Platform
