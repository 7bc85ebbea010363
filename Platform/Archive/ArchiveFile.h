#pragma once

#include "Platform/Archive/ZipEnd.h"

#include <QtGlobal>

namespace Platform {

// Whether an open file is an archive, as archive managers open them: a tar
// (plain or compressed), zip, 7-Zip, RAR, cpio, rpm, ISO image, ar, xar, cab
// or LHA file, as libarchive recognises it from its first bytes (and, for a
// compressed one, the first bytes inside); a zip behind a stub (a
// self-extracting one), by its end; a .tar.lzo or .tar.lrz, by the
// compressor's own header. A lone compressed file (.gz, .xz, a .lzo whose
// stored name is no tar's) is none, nor is anything else. A tar counts only
// by a header whose checksum holds: the blocks of zeros that end a tar (a
// file of zeros, a sparse file) are none.
//
// Only the first prefixBytes of the file, its last ZipEnd::windowBytes and a
// few small records they point to are read, whatever it holds, and the
// prefix is told apart in memory: a compressed stream that decodes to
// nothing for gigabytes (an empty xz stream padded with zeros, a zstd frame
// of empty blocks) ends with the prefix. Only the decoders built into
// libarchive are used, never a program it would run (lzop, lrzip, grzip).
struct ArchiveFile {
    // Enough for a bzip2 stream's first block (900 kB at most, packed) and
    // for an ISO image's volume descriptors, 32 kB in.
    static constexpr qsizetype prefixBytes = qsizetype(1) << 20;
    // The most one telling reads.
    static constexpr qint64 mostBytes = prefixBytes + ZipEnd::mostBytes;

    // Reads through a descriptor of the caller's own, by place: its position
    // stays where it was.
    static bool is(int descriptor);
};

} // namespace Platform
