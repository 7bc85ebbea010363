#pragma once

#include "Platform/Digest/Sha256.h"
#include "Platform/Files/EntryStamp.h"

#include <QtGlobal>

#include <optional>
#include <sys/stat.h>
#include <vector>

namespace Platform {

// An open regular file and what a reader read of it, to tell afterwards
// whether the file still holds what was read: the one rule by which the
// readers of the user's files (every picture read through DescriptorSource,
// the PDF jobs, every copy FileCopy makes) tell that a file stayed as it
// was while they read it.
//
// By its EntryStamp the file must be the same, unchanged. A difference in
// the change time alone is settled by the bytes: what was read is read
// again, in the order it was read, and must give the same digest. So a
// rename, a new mode, another hard link or an extended attribute while the
// file is read leaves the reading good, and a rewrite in place whose
// modification time was set back does not.
class ReadStamp {
public:
    explicit ReadStamp(const EntryStamp& opened)
        : m_opened(opened)
    {
    }
    // The open file as the system sees it now, nothing read yet; none when
    // it cannot say.
    static std::optional<ReadStamp> of(int fd);
    // The same, with as much of the file as can be read read now, from its
    // start to its end: for a reader whose own reads cannot be followed (a
    // library that reads the file by itself).
    static std::optional<ReadStamp> ofWhole(int fd);
    // The original `opened`, read whole into `copy` (open for reading): for
    // a copier, whose copy holds just what it read. A hole of the copy is a
    // stretch read as zeros, which the original must still read as zeros,
    // however its disk keeps them. None when the copy is not the length the
    // original was opened at, or cannot be read.
    static std::optional<ReadStamp> ofCopy(const EntryStamp& opened, int copy);

    // A stretch of the file as it was read, in the order it was read.
    void read(qint64 offset, const char* bytes, qint64 count);
    // A stretch read as zeros, a hole, without its bytes at hand.
    void readZeros(qint64 offset, qint64 count);

    const EntryStamp& opened() const { return m_opened; }

    // Whether the open file still holds what was read from it. `found`,
    // when given, gets what the system said of the file when it was found
    // so: the file as it is now, when only its change time moved.
    bool unchanged(int fd, struct stat* found = nullptr) const;

private:
    struct Stretch {
        qint64 offset = 0;
        qint64 count = 0;
        bool zeros = false;  // a hole: read again, it must hold zeros alone
    };
    // Whether the stretches of the open file read again as they were read.
    bool readsAsRead(int fd) const;
    EntryStamp m_opened;
    // In the order read; a stretch read on from where the last one ended
    // joins it, so reading front to back keeps one.
    std::vector<Stretch> m_stretches;
    Sha256::Running m_digest;
};

} // namespace Platform
