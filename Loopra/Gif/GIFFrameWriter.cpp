#include "Loopra/Gif/GIFFrameWriter.h"

#include "Loopra/Gif/GIFEncoder.h"

#include <algorithm>
#include <cstring>

namespace Loopra {

namespace {

constexpr int maxDelay = 65535;
constexpr int frameHeaderBytes = 18;
// Boxes at least this large are coded on other threads, when some are free.
constexpr qint64 parallelCodingArea = 16384;

void copyBox(const uchar* picture, int pictureWidth, int x, int y, int width, int height, std::vector<uchar>& out)
{
    out.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        std::memcpy(out.data() + static_cast<size_t>(row) * width,
                    picture + static_cast<size_t>(y + row) * pictureWidth + x, width);
}

} // namespace

GIFFrameWriter::GIFFrameWriter(int width, int height, const Palette& palette)
    : m_width(width),
      m_height(height),
      m_palette(palette),
      m_transparent(palette.count()),
      m_shownIndex(static_cast<size_t>(width) * height, 0),
      m_picture(static_cast<size_t>(width) * height)
{
    while (m_transparent >= (1 << m_codeBits))
        ++m_codeBits;
    const uchar transparentPixel = static_cast<uchar>(m_transparent);
    m_fillerBlock = m_coder.encode(&transparentPixel, 1, minCodeSize());
}

GIFFrameWriter::~GIFFrameWriter()
{
    // The coders work on this writer's buffers.
    settle();
}

void GIFFrameWriter::start(int plays)
{
    m_data.append("GIF89a", 6);
    GIFEncoder::writeLE16(m_data, m_width);
    GIFEncoder::writeLE16(m_data, m_height);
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
    GIFEncoder::writeLE16(m_data, plays <= 0 ? 0 : std::min(plays - 1, maxDelay));
    m_data.append('\0');
}

void GIFFrameWriter::addDelay(int delay)
{
    if (m_pending)
        m_pending->delay += delay;
}

void GIFFrameWriter::store(const uchar* indices, bool first, int delay)
{
    const qsizetype pixels = static_cast<qsizetype>(m_width) * m_height;
    const uchar transparent = static_cast<uchar>(m_transparent);
    uchar* shown = m_shownIndex.data();
    uchar* picture = m_picture.data();
    // Branch-free, so the loop runs on whole vectors: a pixel enters the
    // picture when it was quantised and (after the first frame) its index changed.
    if (first) {
        std::memcpy(picture, indices, pixels);
        std::memcpy(shown, indices, pixels);
    } else {
        for (qsizetype p = 0; p < pixels; ++p) {
            const uchar index = indices[p];
            const bool changed = index != transparent && index != shown[p];
            picture[p] = changed ? index : transparent;
            shown[p] = changed ? index : shown[p];
        }
    }

    // The box: first and last rows with a changed pixel, then the columns.
    int top = -1;
    for (int y = 0; y < m_height && top < 0; ++y) {
        const uchar* row = picture + static_cast<size_t>(y) * m_width;
        for (int x = 0; x < m_width; ++x)
            if (row[x] != transparent) {
                top = y;
                break;
            }
    }
    if (top < 0) {
        addDelay(delay);
        return;
    }
    int bottom = top;
    for (int y = m_height - 1; y > top; --y) {
        const uchar* row = picture + static_cast<size_t>(y) * m_width;
        if (std::any_of(row, row + m_width, [transparent](uchar v) { return v != transparent; })) {
            bottom = y;
            break;
        }
    }
    int left = m_width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const uchar* row = picture + static_cast<size_t>(y) * m_width;
        for (int x = 0; x < left; ++x)
            if (row[x] != transparent) {
                left = x;
                break;
            }
        for (int x = m_width - 1; x > right; --x)
            if (row[x] != transparent) {
                right = x;
                break;
            }
    }

    flushPending();

    const int boxWidth = right - left + 1;
    const int boxHeight = bottom - top + 1;
    copyBox(shown, m_width, left, top, boxWidth, boxHeight, m_fullBox);
    if (!first)
        copyBox(picture, m_width, left, top, boxWidth, boxHeight, m_holesBox);
    Pending next;
    next.delay = delay;
    next.x = left;
    next.y = top;
    next.width = boxWidth;
    next.height = boxHeight;
    m_pending = std::move(next);
    code(first, static_cast<qsizetype>(boxWidth) * boxHeight);
}

void GIFFrameWriter::code(bool first, qsizetype area)
{
    auto full = [this, area] { return m_coder.encode(m_fullBox.data(), area, minCodeSize()); };
    auto holes = [this, area] { return m_holesCoder.encode(m_holesBox.data(), area, minCodeSize()); };
    if (area >= parallelCodingArea) {
        m_fullCoding = Platform::SideTask<QByteArray>::start(full);
        m_holesCoding = first ? Platform::SideTask<QByteArray>() : Platform::SideTask<QByteArray>::start(holes);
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

void GIFFrameWriter::settle()
{
    if (!m_coding)
        return;
    m_coding = false;
    // A box no thread has begun is coded here: a busy pool never keeps us
    // waiting.
    m_pending->block = m_fullCoding.take();
    if (m_holesCoding.isValid()) {
        QByteArray withHoles = m_holesCoding.take();
        // On a tie the complete picture stays.
        if (withHoles.size() < m_pending->block.size()) {
            m_pending->block = std::move(withHoles);
            m_pending->holes = true;
        }
    }
    m_fullCoding = Platform::SideTask<QByteArray>();
    m_holesCoding = Platform::SideTask<QByteArray>();
}

const std::optional<GIFFrameWriter::Pending>& GIFFrameWriter::pending()
{
    settle();
    return m_pending;
}

void GIFFrameWriter::writeRecord(const QByteArray& block, int delay, int x, int y, int width, int height,
                                 bool holes)
{
    const int written = std::clamp(delay, 2, maxDelay);
    m_writtenDelay += written;
    m_data.append("\x21\xF9\x04", 3);
    m_data.append(static_cast<char>(0x04 | (holes ? 1 : 0)));
    GIFEncoder::writeLE16(m_data, written);
    m_data.append(static_cast<char>(holes ? m_transparent : 0));
    m_data.append('\0');
    m_data.append('\x2C');
    GIFEncoder::writeLE16(m_data, x);
    GIFEncoder::writeLE16(m_data, y);
    GIFEncoder::writeLE16(m_data, width);
    GIFEncoder::writeLE16(m_data, height);
    m_data.append('\0');
    m_data.append(block);
}

int GIFFrameWriter::fillerBytes(int delay) const
{
    int fillers = 0;
    for (int rest = delay - maxDelay; rest > 0; rest -= maxDelay)
        ++fillers;
    return fillers * (frameHeaderBytes + static_cast<int>(m_fillerBlock.size()));
}

void GIFFrameWriter::flushPending()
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

void GIFFrameWriter::finish()
{
    flushPending();
    m_data.append('\x3B');
}

qint64 GIFFrameWriter::projectedSize()
{
    settle();
    qint64 size = m_data.size() + 1;
    if (m_pending)
        size += m_pending->block.size() + frameHeaderBytes + fillerBytes(m_pending->delay);
    return size;
}

} // namespace Loopra
