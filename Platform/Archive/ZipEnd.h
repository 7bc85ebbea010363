#pragma once

#include <QtGlobal>

namespace Platform {

// A zip told by its end, as unzip finds one behind a stub (a self-extracting
// program, an installer): the end-of-central-directory record within the
// last 64 KiB + 22 bytes (the record with the longest comment), the Zip64
// record it may lead to, and the first entry of the central directory they
// point to with that entry's local header. Each signature must stand where
// the records say and every offset lie within the file, so bytes that merely
// hold "PK\5\6" near their end are no zip.
//
// A stub's zip counts its offsets from its own start: the directory is looked
// for where the record's end puts it, offsets moved by the difference, and
// then, as unzip tries next, where its offset alone says.
struct ZipEnd {
    // The record with its longest comment, and the Zip64 locator before it.
    static constexpr qint64 windowBytes = 22 + 0xffff + 20;
    // The most one look reads, whatever the file holds: the window, a Zip64
    // record at each of its two places, and at each of the directory's two
    // places an entry with its extra field and a local header.
    static constexpr qint64 mostBytes = windowBytes + 2 * 56 + 2 * (46 + 0xffff + 30);

    // Whether the file of `size` bytes at the descriptor ends as a zip of at
    // least one entry; read by place, so the descriptor's own position stays.
    static bool leadsToEntries(int descriptor, qint64 size);
};

} // namespace Platform
