#pragma once

#include <QByteArray>

#include <memory>
#include <vector>

namespace Loopra {

// The GIF image-data coder: variable-width LZW up to 12 bits, its string table
// a fixed 8192-slot hash that is reset by marking keys empty. A slot holds the
// key (prefix code × 256 + index, 20 bits) above its code (12 bits) in one
// word, so a probe reads one 32 KB table. One coder is kept per encoder so its
// table and output buffer serve every frame.
class LZWCoder {
public:
    LZWCoder();

    // Codes indices, each below 2^minCodeSize, into an image-data block: the
    // minimum code size byte, data sub-blocks of at most 255 bytes, 0x00.
    // minCodeSize must be 2 to 8.
    QByteArray encode(const uchar* indices, qsizetype count, int minCodeSize);

private:
    static constexpr int tableSize = 8192;

    std::unique_ptr<quint32[]> m_entries;
    std::vector<uchar> m_out;
};

} // namespace Loopra
