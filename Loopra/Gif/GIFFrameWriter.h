#pragma once

#include "Loopra/Gif/LZWCoder.h"
#include "Loopra/Gif/Palette.h"
#include "Platform/Threads/SideTask.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace Loopra {

// The writing half of the GIF encoder: it keeps what the viewer sees, turns
// each quantised frame into the box of pixels whose index changed, codes that
// box as a complete picture and with unchanged pixels transparent, keeps the
// smaller, and writes frames one behind, so a repeat can still lengthen the
// frame before it.
class GIFFrameWriter {
public:
    struct Pending {
        QByteArray block;
        int delay = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool holes = false;
    };

    GIFFrameWriter(int width, int height, const Palette& palette);
    ~GIFFrameWriter();
    GIFFrameWriter(const GIFFrameWriter&) = delete;
    GIFFrameWriter& operator=(const GIFFrameWriter&) = delete;

    int transparent() const { return m_transparent; }
    int codeBits() const { return m_codeBits; }

    void start(int plays);
    // Lengthens the pending frame, if there is one.
    void addDelay(int delay);
    // A quantised frame: the index of every quantised pixel, `transparent`
    // where a pixel was left out. Stored when any index changed, else merged.
    void store(const uchar* indices, bool first, int delay);
    void flushPending();
    void finish();

    qint64 projectedSize();
    const QByteArray& data() const { return m_data; }
    int storedFrames() const { return m_storedFrames; }
    qint64 writtenDelay() const { return m_writtenDelay; }
    const std::optional<Pending>& pending();

private:
    void code(bool first, qsizetype area);
    void settle();
    void writeRecord(const QByteArray& block, int delay, int x, int y, int width, int height, bool holes);
    int fillerBytes(int delay) const;
    int minCodeSize() const { return m_codeBits > 2 ? m_codeBits : 2; }

    int m_width;
    int m_height;
    Palette m_palette;
    int m_transparent;
    int m_codeBits = 1;
    QByteArray m_data;
    int m_storedFrames = 0;
    qint64 m_writtenDelay = 0;
    std::optional<Pending> m_pending;
    std::vector<uchar> m_shownIndex; // what the viewer sees, per pixel
    std::vector<uchar> m_picture;    // the changed indices of the frame at hand
    std::vector<uchar> m_fullBox;
    std::vector<uchar> m_holesBox;
    LZWCoder m_coder;
    LZWCoder m_holesCoder;
    Platform::SideTask<QByteArray> m_fullCoding;
    Platform::SideTask<QByteArray> m_holesCoding;
    bool m_coding = false;
    QByteArray m_fillerBlock; // a 1 × 1 transparent picture
};

} // namespace Loopra
