#pragma once

namespace Platform {

// Whether an open file is an archive, as archive managers open them: a tar
// (plain or compressed), zip, 7-Zip, RAR, cpio, ISO image, ar, xar, cab or
// LHA file, as libarchive recognises it from its first bytes (and, for a
// compressed one, the first bytes inside). A lone compressed file (.gz,
// .xz) is none, nor is anything else. Only a bounded start of the file is
// read, however it was made.
struct ArchiveFile {
    // Reads through a descriptor of the caller's own, from the file's start:
    // its position is the reader's afterwards.
    static bool is(int descriptor);
};

} // namespace Platform
