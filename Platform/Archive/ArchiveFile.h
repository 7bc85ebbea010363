#pragma once

#include <QByteArray>

namespace Platform {

// Whether an open file is an archive, as archive managers open them: a tar
// (plain or compressed), zip, 7-Zip, RAR, cpio, rpm, ISO image, ar, xar, cab
// or LHA file, as libarchive recognises it from its first bytes (and, for a
// compressed one, the first bytes inside). A lone compressed file (.gz,
// .xz) is none, nor is anything else. A tar counts only by a header whose
// checksum holds: the blocks of zeros that end a tar (a file of zeros, a
// sparse file) are none.
//
// Only the first prefixBytes of the file are read, whatever it holds, and
// told apart in memory: a compressed stream that decodes to nothing for
// gigabytes (an empty xz stream padded with zeros, a zstd frame of empty
// blocks) ends with the prefix. Only the decoders built into libarchive are
// used, never a program it would run (lzop, lrzip, grzip).
struct ArchiveFile {
    // Enough for a bzip2 stream's first block (900 kB at most, packed) and
    // for an ISO image's volume descriptors, 32 kB in.
    static constexpr qsizetype prefixBytes = qsizetype(1) << 20;

    // Reads the prefix through a descriptor of the caller's own, by place:
    // its position stays where it was.
    static bool is(int descriptor);
    // Whether the first bytes of a file are an archive's.
    static bool isPrefix(const QByteArray& prefix);
};

} // namespace Platform
