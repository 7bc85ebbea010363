#include "Platform/Files/Descriptor.h"

#include <cerrno>
#include <optional>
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

Descriptor::Copied Descriptor::copyRest(int from, int to, const Stop& stop) { return copyFrom(from, std::nullopt, to, stop); }

} // namespace Platform
