#include "Platform/Files/Descriptor.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Platform {
namespace {

// A piece of a copy: a stop is heard after each one.
constexpr size_t kPiece = 1 << 17;

// Copies from `at` when it is given (the file's own position left alone),
// else from where the file stands.
Descriptor::Copied copyFrom(int from, std::optional<off_t> at, int to, const Descriptor::Stop& stop)
{
    using Fault = Descriptor::Copied::Fault;
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = at ? ::pread(from, piece.data(), kPiece, *at) : ::read(from, piece.data(), kPiece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {Fault::reading, errno};
        if (got == 0)
            return {};
        if (const int error = Descriptor::writeAll(to, piece.constData(), static_cast<size_t>(got)))
            return {Fault::writing, error};
        if (at)
            *at += got;
        if (stop && stop())
            return {Fault::stopped, ECANCELED};
    }
}

// Whether the copy has holes to keep: both are regular files, the one open
// for reading, the other for writing where it stands (not appending), and
// the one read from takes less room on its disk than its length (as `cp`
// asks, so a file without holes, or one of a file system that makes up its
// contents, is read the plain way).
bool holesToKeep(int from, int to)
{
    struct stat in {};
    struct stat out {};
    const int readMode = ::fcntl(from, F_GETFL);
    const int writeMode = ::fcntl(to, F_GETFL);
    return ::fstat(from, &in) == 0 && ::fstat(to, &out) == 0 && S_ISREG(in.st_mode) && S_ISREG(out.st_mode)
           && in.st_blocks * 512 < in.st_size && readMode >= 0 && (readMode & O_ACCMODE) != O_WRONLY
           && writeMode >= 0 && (writeMode & O_ACCMODE) != O_RDONLY && (writeMode & O_APPEND) == 0;
}

// Copies the rest of `from` from where it stands, only the parts that hold
// data (SEEK_DATA, SEEK_HOLE); the holes between and after them stay holes
// in the copy, which takes no room for them, as `cp` and `mv` keep them. A
// file system that cannot tell where its data lies answers none.
std::optional<Descriptor::Copied> copyData(int from, int to, const Descriptor::Stop& stop)
{
    using Fault = Descriptor::Copied::Fault;
    const off_t start = ::lseek(from, 0, SEEK_CUR);
    const off_t outStart = ::lseek(to, 0, SEEK_CUR);
    if (start < 0 || outStart < 0)
        return std::nullopt;
    QByteArray piece(kPiece, Qt::Uninitialized);
    off_t offset = start;
    for (bool more = true; more;) {
        const off_t data = ::lseek(from, offset, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break;  // nothing but a hole is left, up to the end
        if (data < 0 && errno == EINVAL && offset == start)
            return std::nullopt;
        if (data < 0)
            return Descriptor::Copied{Fault::reading, errno};
        const off_t hole = ::lseek(from, data, SEEK_HOLE);
        if (hole < 0 || ::lseek(from, data, SEEK_SET) < 0)
            return Descriptor::Copied{Fault::reading, errno};
        if (::lseek(to, outStart + (data - start), SEEK_SET) < 0)
            return Descriptor::Copied{Fault::writing, errno};
        offset = data;
        while (offset < hole) {
            const ssize_t got = ::read(from, piece.data(), static_cast<size_t>(std::min<off_t>(kPiece, hole - offset)));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return Descriptor::Copied{Fault::reading, errno};
            if (got == 0) {
                more = false;  // it ends sooner than it did a moment ago
                break;
            }
            if (const int error = Descriptor::writeAll(to, piece.constData(), static_cast<size_t>(got)))
                return Descriptor::Copied{Fault::writing, error};
            offset += got;
            if (stop && stop())
                return Descriptor::Copied{Fault::stopped, ECANCELED};
        }
    }
    // A hole at the end is kept as the copy's length.
    const off_t end = ::lseek(from, 0, SEEK_END);
    if (end < 0)
        return Descriptor::Copied{Fault::reading, errno};
    if (end > offset) {
        const off_t outEnd = outStart + (end - start);
        struct stat out {};
        if (::fstat(to, &out) != 0 || (out.st_size < outEnd && ::ftruncate(to, outEnd) != 0)
            || ::lseek(to, outEnd, SEEK_SET) < 0)
            return Descriptor::Copied{Fault::writing, errno};
    }
    return Descriptor::Copied{};
}

} // namespace

int Descriptor::writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t wrote = ::write(fd, data, length);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return wrote < 0 ? errno : ENOSPC;
        data += wrote;
        length -= static_cast<size_t>(wrote);
    }
    return 0;
}

qint64 Descriptor::readAt(int fd, char* into, qint64 length, qint64 offset)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, into + done, static_cast<size_t>(length - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

int Descriptor::copyAll(int from, int to) { return copyFrom(from, off_t(0), to, {}).error; }

Descriptor::Copied Descriptor::copyRest(int from, int to, const Stop& stop)
{
    if (holesToKeep(from, to)) {
        if (const std::optional<Copied> copied = copyData(from, to, stop))
            return *copied;
    }
    return copyFrom(from, std::nullopt, to, stop);
}

QByteArray Descriptor::nameOf(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

QByteArray Descriptor::readWhole(int folder, const char* name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    // Such a file says it is empty (st_size 0): it is read until it ends.
    QByteArray bytes;
    char piece[4096];
    for (;;) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(piece, got);
    }
    ::close(fd);
    return bytes;
}

QByteArray Descriptor::linkAt(int folder, const char* name)
{
    // PATH_MAX holds any path the kernel tells; one that fills it may be cut.
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(folder, name, target, sizeof target);
    return length > 0 && size_t(length) < sizeof target ? QByteArray(target, length) : QByteArray();
}

} // namespace Platform
