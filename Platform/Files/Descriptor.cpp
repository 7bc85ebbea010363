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
