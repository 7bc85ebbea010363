#include "Loopra/Gif/GIFEncoder.h"

#include "Loopra/Gif/LZWCoder.h"

#include <QThread>

#include <algorithm>
#include <cstring>

namespace Loopra {

namespace {

// Frames smaller than this are quantised in line: a thread would cost more.
constexpr qint64 parallelFrameArea = 16384;

} // namespace

GIFEncoder::GIFEncoder(int width, int height, const Palette& palette, int tolerance, bool dither, bool midRun)
    : m_width(width),
      m_height(height),
      m_palette(palette),
      m_tolerance(tolerance),
      m_dither(dither),
      m_midRun(midRun),
      m_shown(static_cast<size_t>(width) * height * 3, 0),
      m_mask(static_cast<size_t>(width) * height),
      m_mapper(palette),
      m_writer(width, height, palette)
{
    const size_t pixels = static_cast<size_t>(width) * height;
    if (midRun && tolerance > 1) {
        m_thresholds.resize(pixels);
        for (size_t p = 0; p < pixels; ++p)
            m_thresholds[p] = static_cast<uchar>(std::min(threshold(static_cast<int>(p), tolerance, true), 255));
    }
    // The size estimate measures a frame or two and already runs its probes side by side.
    if (!midRun && qint64(pixels) >= parallelFrameArea)
        m_parallelFrames = std::clamp(QThread::idealThreadCount(), 1, 4);
}

GIFEncoder::~GIFEncoder()
{
    // Quantisers at work use this encoder's slots.
    for (Step& step : m_steps)
        if (step.quantized.isValid())
            step.quantized.take();
}

void GIFEncoder::setParallelFrames(int count)
{
    if (m_slots.empty())
        m_parallelFrames = std::max(count, 1);
}

int GIFEncoder::threshold(int pixel, int tolerance, bool midRun)
{
    if (!midRun || tolerance <= 1)
        return tolerance;
    const int low = tolerance == 2 ? 1 : tolerance / 3;
    const int span = tolerance - low + 1;
    const quint32 h = static_cast<quint32>(pixel) * 2654435761u;
    return low + static_cast<int>((h >> 16) % static_cast<quint32>(span));
}

void GIFEncoder::writeLE16(QByteArray& data, int value)
{
    data.append(static_cast<char>(value & 0xFF));
    data.append(static_cast<char>((value >> 8) & 0xFF));
}

QByteArray GIFEncoder::lzw(const QByteArray& indices, int minCodeSize)
{
    LZWCoder coder;
    return coder.encode(reinterpret_cast<const uchar*>(indices.constData()), indices.size(), minCodeSize);
}

void GIFEncoder::start(int plays)
{
    m_writer.start(plays);
}

bool GIFEncoder::matchesLastCompared(const QByteArray& frame) const
{
    if (m_lastCompared.size() != frame.size())
        return false;
    const int half = m_tolerance / 2;
    const uchar* a = reinterpret_cast<const uchar*>(frame.constData());
    const uchar* b = reinterpret_cast<const uchar*>(m_lastCompared.constData());
    const qsizetype pixels = frame.size() / 4;
    // Runs of pixels without an early exit inside, so the loop stays simple
    // enough to vectorise; most different frames fail in the first run.
    constexpr qsizetype run = 256;
    for (qsizetype start = 0; start < pixels; start += run) {
        const qsizetype end = std::min(pixels, start + run);
        int over = 0;
        for (qsizetype p = start; p < end; ++p) {
            const uchar* x = a + 4 * p;
            const uchar* y = b + 4 * p;
            over |= (std::abs(x[0] - y[0]) > half) | (std::abs(x[1] - y[1]) > half) | (std::abs(x[2] - y[2]) > half);
        }
        if (over)
            return false;
    }
    return true;
}

int GIFEncoder::markChanges(const uchar* frame)
{
    const int pixels = m_width * m_height;
    const uchar* shown = m_shown.data();
    uchar* mask = m_mask.data();
    int changed = 0;
    if (m_thresholds.empty()) {
        const int t = m_tolerance;
        for (int p = 0; p < pixels; ++p) {
            const uchar* f = frame + 4 * p;
            const uchar* s = shown + 3 * p;
            const int c = (std::abs(f[0] - s[0]) > t) | (std::abs(f[1] - s[1]) > t) | (std::abs(f[2] - s[2]) > t);
            mask[p] = static_cast<uchar>(c ^ 1);
            changed += c;
        }
    } else {
        const uchar* thresholds = m_thresholds.data();
        for (int p = 0; p < pixels; ++p) {
            const uchar* f = frame + 4 * p;
            const uchar* s = shown + 3 * p;
            const int t = thresholds[p];
            const int c = (std::abs(f[0] - s[0]) > t) | (std::abs(f[1] - s[1]) > t) | (std::abs(f[2] - s[2]) > t);
            mask[p] = static_cast<uchar>(c ^ 1);
            changed += c;
        }
    }
    return changed;
}

void GIFEncoder::takeColours(const uchar* frame, const uchar* mask)
{
    // Every pixel that goes to the quantiser shows its source colour from now on.
    const int pixels = m_width * m_height;
    uchar* shown = m_shown.data();
    for (int p = 0; p < pixels; ++p) {
        if (mask && mask[p])
            continue;
        shown[3 * p] = frame[4 * p];
        shown[3 * p + 1] = frame[4 * p + 1];
        shown[3 * p + 2] = frame[4 * p + 2];
    }
}

void GIFEncoder::quantize(Slot& slot, bool masked)
{
    uchar* indices = slot.indices.data();
    std::fill(slot.indices.begin(), slot.indices.end(), static_cast<uchar>(m_writer.transparent()));
    slot.quantizer->quantize(slot.frame, masked ? slot.mask.data() : nullptr,
                             [indices](int p, int index) { indices[p] = static_cast<uchar>(index); });
}

void GIFEncoder::add(const std::optional<QByteArray>& frame, int delay)
{
    ++m_receivedFrames;
    const qsizetype pixels = static_cast<qsizetype>(m_width) * m_height;
    if (!frame || frame->size() != pixels * 4) {
        push(Step(delay));
        return;
    }
    const bool first = !m_anyQuantized;
    if (!first && matchesLastCompared(*frame)) {
        push(Step(delay));
        return;
    }
    m_lastCompared = *frame;
    const uchar* source = reinterpret_cast<const uchar*>(frame->constData());

    bool masked = false;
    if (!first) {
        const int changed = markChanges(source);
        if (changed == 0) {
            push(Step(delay));
            return;
        }
        m_lastChangedShare = static_cast<double>(changed) / static_cast<double>(pixels);
        m_lastWasRedraw = m_lastChangedShare > 0.2;
        masked = !m_lastWasRedraw;
    }
    takeColours(source, masked ? m_mask.data() : nullptr);
    m_anyQuantized = true;

    if (m_slots.empty())
        m_slots.resize(m_parallelFrames);
    const int index = m_nextSlot;
    m_nextSlot = (m_nextSlot + 1) % m_parallelFrames;
    Slot& slot = m_slots[index];
    if (!slot.quantizer) {
        slot.quantizer = std::make_unique<FrameQuantizer>(m_width, m_height, &m_mapper, m_dither);
        slot.indices.resize(pixels);
    }
    if (masked)
        slot.mask = m_mask;
    slot.frame = *frame;

    Step step(delay, index, first);
    if (m_parallelFrames > 1)
        step.quantized = Platform::SideTask<void>::start([this, &slot, masked] { quantize(slot, masked); });
    else
        quantize(slot, masked);
    push(std::move(step));
}

void GIFEncoder::push(Step step)
{
    m_steps.push_back(std::move(step));
    // At most parallelFrames − 1 frames stay in the air, so the slot the next
    // frame takes has always been written out.
    int inAir = 0;
    for (const Step& s : m_steps)
        inAir += s.slot >= 0 ? 1 : 0;
    while (!m_steps.empty() && (inAir >= m_parallelFrames || m_steps.front().slot < 0)) {
        inAir -= m_steps.front().slot >= 0 ? 1 : 0;
        writeFront();
    }
}

void GIFEncoder::writeFront() const
{
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    if (step.slot < 0) {
        m_writer.addDelay(step.delay);
        return;
    }
    // A frame no thread has begun is quantised here: a busy pool never keeps
    // us waiting.
    if (step.quantized.isValid())
        step.quantized.take();
    m_writer.store(m_slots[step.slot].indices.data(), step.first, step.delay);
}

void GIFEncoder::drain() const
{
    while (!m_steps.empty())
        writeFront();
}

void GIFEncoder::flushPending()
{
    drain();
    m_writer.flushPending();
}

void GIFEncoder::finish()
{
    drain();
    m_writer.finish();
}

qint64 GIFEncoder::projectedSize() const
{
    drain();
    return m_writer.projectedSize();
}

const QByteArray& GIFEncoder::data() const
{
    drain();
    return m_writer.data();
}

int GIFEncoder::storedFrames() const
{
    drain();
    return m_writer.storedFrames();
}

const std::optional<GIFEncoder::Pending>& GIFEncoder::pending() const
{
    drain();
    return m_writer.pending();
}

qint64 GIFEncoder::writtenDelay() const
{
    drain();
    return m_writer.writtenDelay();
}

} // namespace Loopra
