#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QtGlobal>

#include <optional>
#include <sys/types.h>

namespace Platform {

// How far a process has read into each regular file it holds open to read:
// where its next read() starts, by the open file (its descriptor, and the
// file's device and inode), as /proc/<pid>/fdinfo tells it ("pos"). An
// extractor reading its archive moves on in it as it decodes, however long
// it writes nothing. A program that only waits (on a timer, the network,
// the X server, a question) or computes moves on in no file; what comes
// through a pipe or a socket is not a file; and a file read by place
// (pread, a mapping: databases, fonts, caches) stays where it stands.
// Looking reads the process's folder of /proc only, never its files: a file
// on a share whose server stopped answering is told by what the kernel
// already knows of it.
struct ProcessFileReads {
    struct OpenFile {
        int descriptor = -1;
        dev_t device = 0;
        ino_t inode = 0;

        friend bool operator==(const OpenFile&, const OpenFile&) = default;
    };
    // Where each open file stands, in bytes from its start.
    using Places = QHash<OpenFile, qint64>;

    // Of the process whose folder of /proc is at the name in the open folder
    // (/proc open and "<pid>", or AT_FDCWD and "/proc/<pid>"), leaving out the files that lie in the folder
    // at `leftOut` (the kernel's path, links resolved; empty: none): none
    // when its descriptors cannot be listed (it ended, or is another
    // user's).
    static std::optional<Places> of(int folder, const QByteArray& name, const QByteArray& leftOut = {});
    // Whether one of the files open at both looks, the same file under the
    // same descriptor, stands further on at the second: it was read on.
    static bool readOn(const Places& before, const Places& now);
    // Whether one of the files `among`, open at the second look, was opened
    // since the first, or read on since.
    static bool openedOrReadOn(const Places& before, const Places& now, const QSet<OpenFile>& among);
    // Whether one of the files `among`, open at the second look, was read
    // into since the first: read on, or opened since and read.
    static bool readInto(const Places& before, const Places& now, const QSet<OpenFile>& among);
};

inline size_t qHash(const ProcessFileReads::OpenFile& file, size_t seed = 0)
{
    return qHashMulti(seed, file.descriptor, quint64(file.device), quint64(file.inode));
}

} // namespace Platform
