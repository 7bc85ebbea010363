#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace Platform {

// The streams libarchive decodes here only through a program (lzop, lrzip),
// told by their own headers so that no program runs: each header is checked
// whole, its sum or its lengths, never its magic alone.
struct ProgramStreamHeader {
    // An lzop stream whose header's checksum holds and whose first block is
    // one lzop writes, packed from a tar: lzop keeps the name of the file it
    // packed, and a stream it packed from a pipe (tar --lzop) has none.
    static bool isLzopTar(QByteArrayView prefix);
    // An lrzip 0.6 file of `size` bytes: its chunk's first headers as lrzip
    // writes them, both streams' first blocks within the file. lrzip keeps no
    // name, and its data is told only by decoding, so any counts (lrztar is
    // how it is used). An encrypted one, whose headers are, is none.
    static bool isLrzip(QByteArrayView prefix, qint64 size);
};

} // namespace Platform
