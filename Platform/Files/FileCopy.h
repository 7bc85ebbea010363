#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

#include <sys/stat.h>

namespace Platform {

// Copies made with a loop of our own, so a copy the disk cannot take fails
// with the error of the write that failed: the standard library's and Qt's
// copies call a short write an input/output error or give no error at all,
// and a full disk would then be told as a broken one.
struct FileCopy {
    // Why a copy failed: the error, and the entry of the original it is
    // about when the fault lies there (it could not be read, or it is a
    // named pipe, a socket or a device: ENOTSUP). `at` is empty when the
    // copy itself could not be written.
    struct Failure {
        int error = 0;
        QString at;
    };

    // One entry of the original a tree copy took, as it was just before it
    // was copied: a move removes what it copied, and only while it is so.
    // The path is kept as the system gave it, whatever its names' encoding.
    struct Taken {
        QByteArray path;
        struct stat seen;
    };

    // Asked with the original's path before each entry, and between the
    // pieces of a large file; true stops the copy (ECANCELED).
    using Stop = std::function<bool(const QString& path)>;

    // Asked for each entry of a walk with its path (as the system gave it)
    // and what lstat says of it; 0 goes on, an error ends the walk with that
    // entry.
    using Visit = std::function<int(const QByteArray& path, const struct stat& entry)>;

    // Copies a regular file's bytes and permissions into a new file at `to`
    // (never replacing one). 0, or the error of the call that failed; a
    // failed copy removes what it made.
    [[nodiscard]] static int file(const QString& from, const QString& to);

    // Copies a file, a link (as the link itself) or a folder with all it
    // holds to `to`, where nothing may be yet. 0, or the error of the call
    // that failed (ENOTSUP for a named pipe, socket or device); a failed copy
    // removes what it made. The folders get their own modes only once the
    // whole copy is made.
    [[nodiscard]] static int tree(const QString& from, const QString& to);
    // The same, saying where it failed, asking `stop` as it goes and, when
    // `taken` is given, noting there each entry it copied (a folder before
    // what it holds). A folder is listed whole before anything in it is
    // copied, in name order: what comes into it later is not taken.
    [[nodiscard]] static Failure tree(const QString& from, const QString& to, const Stop& stop,
                                      std::vector<Taken>* taken = nullptr);

    // What can be told of a copy before it is made: the first named pipe,
    // socket or device in the original, else the first entry of it that
    // cannot be read (a folder that cannot be listed or entered). An empty
    // Failure when there is none.
    [[nodiscard]] static Failure check(const QString& from);

    // Visits the original and everything in it, a folder before what it
    // holds, in name order, without following links. A folder that cannot
    // be listed ends the walk with its error.
    [[nodiscard]] static Failure walk(const QString& from, const Visit& visit);
};

} // namespace Platform
