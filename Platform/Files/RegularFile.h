#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace Platform {

// What a path names once links are followed, and reading a regular file
// without ever waiting on a pipe or a device: a named pipe waits for a
// writer that never comes, and a device such as /dev/zero never ends.
struct RegularFile {
    enum class Kind { missing, regular, folder, special };

    // The kind of what the path leads to (links followed).
    static Kind kind(const QString& path);
    static bool is(const QString& path) { return kind(path) == Kind::regular; }
    // Whether something is there that is neither a regular file nor a folder.
    static bool isSpecial(const QString& path) { return kind(path) == Kind::special; }

    // What opening a path for reading gave: a descriptor of a regular file
    // (the caller closes it), or -1 with what the path leads to and errno.
    struct Opened {
        int descriptor = -1;
        Kind kind = Kind::missing;
        int error = 0;
    };

    // Opens the path once, without waiting on a pipe or a device, and checks
    // the open file itself, so nothing swapped in under the name after the
    // check is read: the caller reads from this descriptor only.
    static Opened open(const QString& path);

    // open(path)'s descriptor alone.
    static int openForReading(const QString& path) { return open(path).descriptor; }

    // A name for an open descriptor that leads to the very file it holds,
    // whatever happens to the file's own name, for a library that takes
    // only names.
    static QString nameOf(int descriptor);
    // nameOf(descriptor) where the file can be opened for reading through
    // it, else `path`, the file's own name (where /proc is not mounted).
    static QString readableName(int descriptor, const QString& path);

    // The whole file, read no further than the size it had when opened;
    // none when it is not a regular file or cannot be read.
    static std::optional<QByteArray> read(const QString& path);
};

} // namespace Platform
