#pragma once

#include <QByteArray>

#include <cstddef>

namespace Platform {

// Writing to an open file until every byte is taken, for writers that keep
// the system's error of the call that failed.
struct Descriptor {
    // Writes the bytes where the file stands: 0, or the system's error (a
    // write that takes nothing counts as a full disk).
    static int writeAll(int fd, const char* data, size_t length);
    static int writeAll(int fd, const QByteArray& bytes)
    {
        return writeAll(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    // Copies what `from` holds from its own start to its end into `to`, a
    // block at a time: 0, or the system's error.
    static int copyAll(int from, int to);
};

} // namespace Platform
