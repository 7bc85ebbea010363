#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

struct statx;

namespace Relabo {

// Which file a path named when it was looked at. The device and inode alone
// do not tell: a file system hands a freed inode to the next file made, so a
// file deleted and made again under its name often has the old numbers. Its
// type and birth time tell it apart, and for a regular file its size and
// last change too.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    quint32 type = 0;  // the S_IFMT bits of its mode
    qint64 bornSeconds = 0;  // both 0 where the file system keeps no birth time
    quint32 bornNanoseconds = 0;
    qint64 size = 0;  // size and last change: regular files only, else 0
    qint64 modifiedSeconds = 0;
    quint32 modifiedNanoseconds = 0;

    // Made-up entries (pictures, checks) have none.
    bool known() const { return inode != 0; }
    // The identity of what the path names now, without following a final
    // link; none when nothing is there.
    static std::optional<FileIdentity> of(const QString& path);
    // The identity a status call asked for type, size, times and inode gives.
    static FileIdentity from(const struct statx& status);
    // What a status call has to ask for to give an identity.
    static unsigned statusMask();

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

} // namespace Relabo
