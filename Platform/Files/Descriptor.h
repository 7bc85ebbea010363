#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <functional>

namespace Platform {

// Writing to an open file until every byte is taken, copying one open file
// into another, and reading from a place in one, for callers that keep the
// system's error of the call that failed; and the two ways a file of /proc
// is read: a small file whole, and a link.
struct Descriptor {
    // Writes the bytes where the file stands: 0, or the system's error (a
    // write that takes nothing counts as a full disk).
    static int writeAll(int fd, const char* data, size_t length);
    static int writeAll(int fd, const QByteArray& bytes)
    {
        return writeAll(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    }

    // How a copy ended: which side failed, with the system's error.
    struct Copied {
        enum class Fault {
            none,
            reading,  // the file copied from could not be read
            writing,  // the copy could not be written
            stopped,  // the stop answered true (ECANCELED)
        };
        Fault fault = Fault::none;
        int error = 0;
    };
    // Asked after each piece a copy writes; true ends the copy.
    using Stop = std::function<bool()>;

    // Copies what `from` holds from its own start to its end into `to`, a
    // piece at a time, leaving where `from` stands alone: 0, or the system's
    // error.
    static int copyAll(int from, int to);
    // Copies what is left of `from`, from where it stands to its end, into
    // `to`, asking `stop` after each piece. Between two regular files the
    // holes of a sparse file stay holes: the copy takes no more room than
    // the original.
    static Copied copyRest(int from, int to, const Stop& stop = {});
    // Reads `length` bytes from `offset` on, wherever the descriptor stands
    // (its own offset is left alone): how many were read, fewer only where
    // the file ends sooner, or -1 with errno set.
    static qint64 readAt(int fd, char* into, qint64 length, qint64 offset);
    // A name that leads to the very file or folder the descriptor holds,
    // whatever becomes of its own name since, for calls that take only names
    // (a library's open, a watch, the link's own reading).
    static QByteArray nameOf(int fd);

    // The whole of a small file that tells no size of its own (a file of
    // /proc: a process's stat, io or command line), at the name in the open
    // folder (AT_FDCWD: a path); empty when it cannot be read (the process
    // ended, or is another user's).
    static QByteArray readWhole(int folder, const char* name);
    // What the link at the name in the open folder says (for a link of
    // /proc, the kernel's own path of a process's working folder or of an
    // open file); empty when it is no link or cannot be read.
    static QByteArray linkAt(int folder, const char* name);
};

} // namespace Platform
