#pragma once

#include <QString>

namespace Platform {

// Copies made with a loop of our own, so a copy the disk cannot take fails
// with the error of the write that failed: the standard library's and Qt's
// copies call a short write an input/output error or give no error at all,
// and a full disk would then be told as a broken one.
struct FileCopy {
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
};

} // namespace Platform
