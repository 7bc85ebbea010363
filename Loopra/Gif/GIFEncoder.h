#pragma once

#include "Loopra/Gif/FrameQuantizer.h"
#include "Loopra/Gif/GIFFrameWriter.h"
#include "Loopra/Gif/Palette.h"
#include "Loopra/Gif/PaletteMapper.h"
#include "Platform/Threads/SideTask.h"

#include <QByteArray>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace Loopra {

// Our own GIF89a writer. One encoder makes one file in memory: start(plays),
// add(frame, delay) for every frame in time order, flushPending(), then the
// trailer byte (finish() does both). A frame equal to the last compared one
// within the tolerance is merged into the frame before; a changed frame is
// stored only over the box of the pixels whose palette index changed, as a
// complete picture of the box or with unchanged pixels transparent, whichever
// codes smaller. All frames share one global colour table; the transparent
// index is the first after it.
//
// Which pixels of a frame are quantised depends only on the frames before it,
// never on their palette indices, so large frames are quantised on several
// threads at once (those of the shared pool free at the time), sharing one
// nearest-colour cache, and written in order.
// The file is the same byte for byte whatever the number of threads.
class GIFEncoder {
public:
    // Per-channel tolerance of the qualities small, good, best.
    static constexpr std::array<int, 3> tolerances{12, 6, 2};

    using Pending = GIFFrameWriter::Pending;

    // width, height ≥ 1; a palette of at most 255 colours; tolerance 0
    // merges only identical frames; midRun for a stretch measured from the
    // middle of a clip (the size estimate).
    GIFEncoder(int width, int height, const Palette& palette, int tolerance, bool dither, bool midRun);
    ~GIFEncoder();
    GIFEncoder(const GIFEncoder&) = delete;
    GIFEncoder& operator=(const GIFEncoder&) = delete;

    // How many frames may be quantised at once (1: each in turn, on the
    // calling thread). Set before the first frame.
    void setParallelFrames(int count);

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
    // a measured stretch sees the gradual changes a whole run would.
    static int threshold(int pixel, int tolerance, bool midRun);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const Palette& palette() const { return m_palette; }
    int tolerance() const { return m_tolerance; }
    int transparent() const { return m_writer.transparent(); }
    int codeBits() const { return m_writer.codeBits(); }
    int receivedFrames() const { return m_receivedFrames; }
    double lastChangedShare() const { return m_lastChangedShare; }
    bool lastWasRedraw() const { return m_lastWasRedraw; }
    // These wait for the frames still being quantised.
    const QByteArray& data() const;
    // Pictures written. A still run longer than 65535 hundredths of a second
    // keeps its time through 1 × 1 transparent frames, which are not counted.
    int storedFrames() const;
    const std::optional<Pending>& pending() const;
    // Hundredths of a second written to data so far.
    qint64 writtenDelay() const;

private:
    // One frame's quantisation: its own quantiser (the error rows), the
    // frame, and the resulting index of every pixel (transparent where left out).
    struct Slot {
        std::unique_ptr<FrameQuantizer> quantizer;
        std::vector<uchar> mask;
        std::vector<uchar> indices;
        QByteArray frame;
    };
    // What add() left for the writer, in order: a delay to merge, or a frame.
    struct Step {
        explicit Step(int delay, int slot = -1, bool first = false) : delay(delay), slot(slot), first(first) {}
        int delay;
        int slot; // none: only the delay
        bool first;
        Platform::SideTask<void> quantized;
    };

    bool matchesLastCompared(const QByteArray& frame) const;
    int markChanges(const uchar* frame);
    void takeColours(const uchar* frame, const uchar* mask);
    void quantize(Slot& slot, bool masked);
    void push(Step step);
    void writeFront() const;
    void drain() const;

    int m_width;
    int m_height;
    Palette m_palette;
    int m_tolerance;
    bool m_dither;
    bool m_midRun;
    int m_receivedFrames = 0;
    bool m_anyQuantized = false;
    std::vector<uchar> m_shown; // source R, G, B per pixel at its last quantisation
    QByteArray m_lastCompared;
    double m_lastChangedShare = 1.0;
    bool m_lastWasRedraw = false;
    std::vector<uchar> m_thresholds; // per pixel, midRun only
    std::vector<uchar> m_mask;       // 1 = unchanged, left out of quantisation

    PaletteMapper m_mapper;
    int m_parallelFrames = 1;
    std::vector<Slot> m_slots;
    int m_nextSlot = 0;
    // The writing half runs behind add(); readers of its results wait for it.
    mutable std::deque<Step> m_steps;
    mutable GIFFrameWriter m_writer;
};

} // namespace Loopra
