#pragma once

#include "Loopra/Gif/FrameQuantizer.h"
#include "Loopra/Gif/LZWCoder.h"
#include "Loopra/Gif/Palette.h"
#include "Loopra/Gif/PaletteMapper.h"

#include <QByteArray>
#include <QFuture>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Loopra {

// Our own GIF89a writer. One encoder makes one file in memory: start(plays),
// add(frame, delay) for every frame in time order, flushPending(), then the
// trailer byte. A frame equal to the last compared one within the tolerance is
// merged into the frame before; a changed frame is stored only over the box of
// the pixels whose palette index changed, as a complete picture of the box or
// with unchanged pixels transparent, whichever codes smaller. All frames share
// one global colour table; the transparent index is the first after it.
class GIFEncoder {
public:
    // Per-channel tolerance of the qualities small, good, best.
    static constexpr std::array<int, 3> tolerances{12, 6, 2};

    struct Pending {
        QByteArray block;
        int delay = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool holes = false;
    };

    // width, height ≥ 1; a palette of at most 255 colours; tolerance 0
    // merges only identical frames; midRun for a piece measured from the
    // middle of a clip (the size estimate).
    GIFEncoder(int width, int height, const Palette& palette, int tolerance, bool dither, bool midRun);
    ~GIFEncoder();

    // Writes the head and, unless plays is 1, the looping extension.
    void start(int plays);
    // A missing frame, or one of the wrong length, only lengthens the frame
    // before it. The previous frame is written once this one must be stored,
    // so the data lags one frame behind.
    void add(const std::optional<QByteArray>& frame, int delay);
    void flushPending();
    // flushPending() and the trailer byte.
    void finish();

    // The file's size if it were closed now.
    qint64 projectedSize() const;

    static void writeLE16(QByteArray& data, int value);
    static QByteArray lzw(const QByteArray& indices, int minCodeSize);

    // Change threshold of one pixel: the tolerance, or with midRun a value
    // between low and the tolerance spread over the pixels by a hash, so that
    // a measured piece sees the gradual changes a whole run would.
    static int threshold(int pixel, int tolerance, bool midRun);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const Palette& palette() const { return m_palette; }
    int tolerance() const { return m_tolerance; }
    int transparent() const { return m_transparent; }
    int codeBits() const { return m_codeBits; }
    const QByteArray& data() const { return m_data; }
    int storedFrames() const { return m_storedFrames; }
    int receivedFrames() const { return m_receivedFrames; }
    double lastChangedShare() const { return m_lastChangedShare; }
    bool lastWasRedraw() const { return m_lastWasRedraw; }
    const std::optional<Pending>& pending() const
    {
        settle();
        return m_pending;
    }
    // Hundredths of a second written to data so far.
    qint64 writtenDelay() const { return m_writtenDelay; }

private:
    // Codes the stored box of the frame just made: on other threads for a
    // large box, so that the next frame is compared and quantised meanwhile.
    void code(bool first, qsizetype area);
    // Waits for that coding and takes the smaller candidate into pending.
    void settle() const;
    void addToPending(int delay);
    bool matchesLastCompared(const QByteArray& frame) const;
    int markChanges(const uchar* frame);
    void writeRecord(const QByteArray& block, int delay, int x, int y, int width, int height, bool holes);
    int fillerBytes(int delay) const;
    int minCodeSize() const { return m_codeBits > 2 ? m_codeBits : 2; }

    int m_width;
    int m_height;
    Palette m_palette;
    int m_tolerance;
    std::unique_ptr<PaletteMapper> m_mapper;
    FrameQuantizer m_quantizer;
    int m_transparent;
    int m_codeBits;
    QByteArray m_data;
    int m_storedFrames = 0;
    int m_receivedFrames = 0;
    std::vector<uchar> m_shown;      // source R, G, B per pixel at its last quantisation
    std::vector<uchar> m_shownIndex; // the index the viewer sees per pixel
    QByteArray m_lastCompared;
    bool m_midRun;
    mutable std::optional<Pending> m_pending;
    double m_lastChangedShare = 1.0;
    bool m_lastWasRedraw = false;
    qint64 m_writtenDelay = 0;

    // Scratch kept across frames.
    std::vector<uchar> m_thresholds; // per pixel, midRun only
    std::vector<uchar> m_mask;       // 1 = unchanged, left out of quantisation
    std::vector<uchar> m_indexPicture;
    std::vector<uchar> m_fullBox;
    std::vector<uchar> m_holesBox;
    LZWCoder m_coder;
    LZWCoder m_holesCoder;
    mutable QFuture<QByteArray> m_fullCoding;
    mutable QFuture<QByteArray> m_holesCoding;
    mutable bool m_coding = false;
    QByteArray m_fillerBlock; // a 1 × 1 transparent picture
};

} // namespace Loopra
