#include "Loopra/Gif/GIFEncoder.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>

namespace Loopra {

namespace {

constexpr int maxDelay = 65535;
constexpr int frameHeaderBytes = 18;
// Boxes at least this large are coded on other threads.
constexpr qint64 parallelCodingArea = 16384;

int clampDelay(int delay)
{
    return std::clamp(delay, 2, maxDelay);
}

void copyBox(const uchar* picture, int pictureWidth, int x, int y, int width, int height, std::vector<uchar>& out)
{
    out.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        std::memcpy(out.data() + static_cast<size_t>(row) * width,
                    picture + static_cast<size_t>(y + row) * pictureWidth + x, width);
}

} // namespace

GIFEncoder::GIFEncoder(int width, int height, const Palette& palette, int tolerance, bool dither, bool midRun)
    : m_width(width),
      m_height(height),
      m_palette(palette),
      m_tolerance(tolerance),
      m_mapper(std::make_unique<PaletteMapper>(palette)),
      m_quantizer(width, height, m_mapper.get(), dither),
      m_transparent(palette.count()),
      m_codeBits(1),
      m_shown(static_cast<size_t>(width) * height * 3, 0),
      m_shownIndex(static_cast<size_t>(width) * height, 0),
      m_midRun(midRun)
{
    while (m_transparent >= (1 << m_codeBits))
        ++m_codeBits;
    const size_t pixels = static_cast<size_t>(width) * height;
    m_mask.resize(pixels);
    m_indexPicture.resize(pixels);
    if (midRun && tolerance > 1) {
        m_thresholds.resize(pixels);
        for (size_t p = 0; p < pixels; ++p)
            m_thresholds[p] = static_cast<uchar>(std::min(threshold(static_cast<int>(p), tolerance, true), 255));
    }
    const uchar transparentPixel = static_cast<uchar>(m_transparent);
    m_fillerBlock = m_coder.encode(&transparentPixel, 1, minCodeSize());
}

GIFEncoder::~GIFEncoder()
{
    // The coders work on this encoder's buffers.
    settle();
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
    m_data.append("GIF89a", 6);
    writeLE16(m_data, m_width);
    writeLE16(m_data, m_height);
    m_data.append(static_cast<char>(0xF0 | (m_codeBits - 1)));
    m_data.append('\0'); // background colour index
    m_data.append('\0'); // pixel aspect ratio
    m_data.append(m_palette.rgb);
    m_data.append(3 * (1 << m_codeBits) - m_palette.rgb.size(), '\0');
    if (plays == 1)
        return;
    m_data.append("\x21\xFF\x0B", 3);
    m_data.append("NETSCAPE2.0", 11);
    m_data.append("\x03\x01", 2);
    writeLE16(m_data, plays <= 0 ? 0 : std::min(plays - 1, maxDelay));
    m_data.append('\0');
}

void GIFEncoder::addToPending(int delay)
{
    if (m_pending)
        m_pending->delay += delay;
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

void GIFEncoder::add(const std::optional<QByteArray>& frame, int delay)
{
    ++m_receivedFrames;
    const qsizetype pixels = static_cast<qsizetype>(m_width) * m_height;
    if (!frame || frame->size() != pixels * 4) {
        addToPending(delay);
        return;
    }
    const bool first = !m_pending && m_storedFrames == 0;
    if (!first && matchesLastCompared(*frame)) {
        addToPending(delay);
        return;
    }
    m_lastCompared = *frame;
    const uchar* source = reinterpret_cast<const uchar*>(frame->constData());

    const uchar* mask = nullptr;
    if (!first) {
        const int changed = markChanges(source);
        if (changed == 0) {
            addToPending(delay);
            return;
        }
        m_lastChangedShare = static_cast<double>(changed) / static_cast<double>(pixels);
        m_lastWasRedraw = m_lastChangedShare > 0.2;
        if (!m_lastWasRedraw)
            mask = m_mask.data();
    }

    const uchar transparentIndex = static_cast<uchar>(m_transparent);
    std::fill(m_indexPicture.begin(), m_indexPicture.end(), transparentIndex);
    uchar* shown = m_shown.data();
    uchar* shownIndex = m_shownIndex.data();
    uchar* picture = m_indexPicture.data();
    int firstChanged = static_cast<int>(pixels);
    int lastChanged = -1;
    m_quantizer.quantize(source, mask, [&](int p, int index) {
        const uchar* s = source + 4 * p;
        uchar* to = shown + 3 * p;
        to[0] = s[0];
        to[1] = s[1];
        to[2] = s[2];
        if (!first && index == shownIndex[p])
            return;
        shownIndex[p] = static_cast<uchar>(index);
        picture[p] = static_cast<uchar>(index);
        firstChanged = std::min(firstChanged, p);
        lastChanged = std::max(lastChanged, p);
    });
    if (lastChanged < 0) {
        addToPending(delay);
        return;
    }

    // The box: rows from the first and last changed pixel, columns from a
    // scan of those rows (faster than dividing every pixel number).
    const int top = firstChanged / m_width;
    const int bottom = lastChanged / m_width;
    int left = m_width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const uchar* row = picture + static_cast<size_t>(y) * m_width;
        for (int x = 0; x < left; ++x)
            if (row[x] != transparentIndex) {
                left = x;
                break;
            }
        for (int x = m_width - 1; x > right; --x)
            if (row[x] != transparentIndex) {
                right = x;
                break;
            }
    }

    flushPending();

    const int boxWidth = right - left + 1;
    const int boxHeight = bottom - top + 1;
    const qsizetype area = static_cast<qsizetype>(boxWidth) * boxHeight;
    copyBox(shownIndex, m_width, left, top, boxWidth, boxHeight, m_fullBox);
    if (!first)
        copyBox(picture, m_width, left, top, boxWidth, boxHeight, m_holesBox);
    Pending next;
    next.delay = delay;
    next.x = left;
    next.y = top;
    next.width = boxWidth;
    next.height = boxHeight;
    m_pending = std::move(next);
    code(first, area);
}

void GIFEncoder::code(bool first, qsizetype area)
{
    auto full = [this, area] { return m_coder.encode(m_fullBox.data(), area, minCodeSize()); };
    auto holes = [this, area] { return m_holesCoder.encode(m_holesBox.data(), area, minCodeSize()); };
    if (area >= parallelCodingArea) {
        m_fullCoding = QtConcurrent::run(full);
        m_holesCoding = first ? QFuture<QByteArray>() : QtConcurrent::run(holes);
        m_coding = true;
        return;
    }
    m_pending->block = full();
    if (!first) {
        QByteArray withHoles = holes();
        if (withHoles.size() < m_pending->block.size()) {
            m_pending->block = std::move(withHoles);
            m_pending->holes = true;
        }
    }
}

void GIFEncoder::settle() const
{
    if (!m_coding)
        return;
    m_coding = false;
    // result() runs a task that has not started yet on this thread, so a busy
    // pool never keeps us waiting.
    m_pending->block = m_fullCoding.result();
    if (m_holesCoding.isValid()) {
        QByteArray withHoles = m_holesCoding.result();
        // On a tie the complete picture stays.
        if (withHoles.size() < m_pending->block.size()) {
            m_pending->block = std::move(withHoles);
            m_pending->holes = true;
        }
    }
    m_fullCoding = QFuture<QByteArray>();
    m_holesCoding = QFuture<QByteArray>();
}

void GIFEncoder::writeRecord(const QByteArray& block, int delay, int x, int y, int width, int height, bool holes)
{
    const int written = clampDelay(delay);
    m_writtenDelay += written;
    m_data.append("\x21\xF9\x04", 3);
    m_data.append(static_cast<char>(0x04 | (holes ? 1 : 0)));
    writeLE16(m_data, written);
    m_data.append(static_cast<char>(holes ? m_transparent : 0));
    m_data.append('\0');
    m_data.append('\x2C');
    writeLE16(m_data, x);
    writeLE16(m_data, y);
    writeLE16(m_data, width);
    writeLE16(m_data, height);
    m_data.append('\0');
    m_data.append(block);
}

int GIFEncoder::fillerBytes(int delay) const
{
    int fillers = 0;
    for (int rest = delay - maxDelay; rest > 0; rest -= maxDelay)
        ++fillers;
    return fillers * (frameHeaderBytes + static_cast<int>(m_fillerBlock.size()));
}

void GIFEncoder::flushPending()
{
    settle();
    if (!m_pending)
        return;
    const Pending frame = std::move(*m_pending);
    m_pending.reset();
    ++m_storedFrames;
    writeRecord(frame.block, std::min(frame.delay, maxDelay), frame.x, frame.y, frame.width, frame.height, frame.holes);
    // A still run longer than one frame's largest delay keeps its full time
    // through 1 × 1 transparent frames that change nothing on screen.
    for (int rest = frame.delay - maxDelay; rest > 0; rest -= maxDelay)
        writeRecord(m_fillerBlock, std::min(rest, maxDelay), 0, 0, 1, 1, true);
}

void GIFEncoder::finish()
{
    flushPending();
    m_data.append('\x3B');
}

qint64 GIFEncoder::projectedSize() const
{
    settle();
    qint64 size = m_data.size() + 1;
    if (m_pending)
        size += m_pending->block.size() + frameHeaderBytes + fillerBytes(m_pending->delay);
    return size;
}

} // namespace Loopra
