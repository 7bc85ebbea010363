#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace Platform {

// One of our own small files (settings, lists, histories, presets), read and
// written the one way every store shares. A read opens the path once without
// waiting (a named pipe would wait for a writer that never comes), takes only
// a regular file and no more than a bound no real store reaches (a link to
// /dev/zero never ends); what it refuses is the caller's to set aside, as it
// sets aside a file it cannot decode. A write puts the bytes whole under a
// temporary name in the same folder and renames that over the path, so a
// crash leaves the old file or the new one, and a link at the path is
// replaced by the file, never written through.
struct StoreFile {
    // No store of ours comes near it; past it the file is not ours.
    static constexpr qint64 mostBytes = qint64(64) * 1024 * 1024;

    enum class State {
        missing,  // nothing at the path (or a link to nothing)
        read,     // bytes holds the whole file
        refused,  // something is there that is not a store: a pipe, a device, a
                  // folder, a link loop, a file too big or one we may not read
    };
    struct Contents {
        State state = State::missing;
        QByteArray bytes;
    };

    static Contents read(const QString& path, qint64 most = mostBytes);

    // Writes the whole file with the given permissions (less the umask),
    // making its folder when needed; false when it could not, with why in
    // `why` when given (the disk's reason, in the one wording of
    // PlainReason). Nothing is left behind on a failure.
    static bool write(const QString& path, const QByteArray& bytes, mode_t mode = 0666, QString* why = nullptr);
};

} // namespace Platform
