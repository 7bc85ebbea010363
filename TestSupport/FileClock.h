#pragma once

// For tests that change a file and count on its change time to tell it: a
// system that stamps times by the clock's tick (older kernels) gives a change
// made within the same tick the very time the file had.
#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

// Waits until the file system's clock has passed `seen`'s change time, as a
// fresh write in `folder` shows it (a probe file ".clock" there, left for
// the test's own clean-up).
inline void waitForTheFileClockToPass(const struct stat& seen, const QByteArray& folder)
{
    const QByteArray probe = folder + "/.clock";
    for (;;) {
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        const bool written = ::write(fd, "tick", 4) == 4;
        if (::close(fd) != 0 || !written)
            return;
        struct stat now {};
        if (::lstat(probe.constData(), &now) != 0)
            return;
        if (now.st_ctim.tv_sec != seen.st_ctim.tv_sec || now.st_ctim.tv_nsec != seen.st_ctim.tv_nsec)
            return;
    }
}

} // namespace TestSupport
