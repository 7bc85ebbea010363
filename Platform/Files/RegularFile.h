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

    // A descriptor for reading the regular file at `path` (the caller
    // closes it), opened without waiting and checked on the open file
    // itself; -1 when it is not a regular file or cannot be opened.
    static int openForReading(const QString& path);

    // The whole file, read no further than the size it had when opened;
    // none when it is not a regular file or cannot be read.
    static std::optional<QByteArray> read(const QString& path);
};

} // namespace Platform
