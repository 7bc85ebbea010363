#include "Platform/Files/OpenWriters.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

std::optional<bool> OpenWriters::any(int folder, const char* name, bool* opened)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (opened)
        *opened = fd >= 0;
    if (fd < 0)
        return std::nullopt;
    std::optional<bool> open;
    // A writer that opens it in the moment the lease is held breaks it, and
    // the kernel signals the holder: with SIGURG, which nobody heeds, never
    // SIGIO, which would end the program.
    if (::fcntl(fd, F_SETSIG, SIGURG) == 0) {
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
            open = false;
        } else if (errno == EAGAIN) {
            open = true;
        }
    }
    ::close(fd);
    return open;
}

} // namespace Platform
