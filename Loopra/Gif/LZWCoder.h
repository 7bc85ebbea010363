#pragma once

#include <QByteArray>

#include <memory>
#include <vector>

namespace Loopra {

// The GIF image-data coder: variable-width LZW up to 12 bits, its string table
// a fixed 8192-slot hash that is reset by marking keys empty. One coder is
// kept per encoder so its table and output buffer serve every frame.
class LZWCoder {
public:
    LZWCoder();

    // Codes indices, each below 2^minCodeSize, into an image-data block: the
    // minimum code size byte, data sub-blocks of at most 255 bytes, 0x00.
    // minCodeSize must be 2 to 8.
    QByteArray encode(const uchar* indices, qsizetype count, int minCodeSize);

private:
    static constexpr int tableSize = 8192;

    std::unique_ptr<qint32[]> m_keys;
    std::unique_ptr<quint16[]> m_codes;
    std::vector<uchar> m_out;
};

} // namespace Loopra
