#include "Platform/Files/Descriptor.h"

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

namespace Platform {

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

int Descriptor::copyAll(int from, int to)
{
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(from, block.data(), static_cast<size_t>(block.size()), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        if (const int error = writeAll(to, block.constData(), static_cast<size_t>(got)))
            return error;
        at += got;
    }
}

} // namespace Platform
