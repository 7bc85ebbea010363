#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>

namespace Platform {

// Writing to an open file until every byte is taken, for writers that keep
// the system's error of the call that failed; reading from a place in it.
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
    // Reads `length` bytes from `offset` on, wherever the descriptor stands
    // (its own offset is left alone): how many were read, fewer only where
    // the file ends sooner, or -1 with errno set.
    static qint64 readAt(int fd, char* into, qint64 length, qint64 offset);
};

} // namespace Platform
