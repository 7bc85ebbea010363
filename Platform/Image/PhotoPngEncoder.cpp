#include "Platform/Image/PhotoPngEncoder.h"

#include "Platform/Image/PixelWatch.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace Platform {
namespace {

using vips::VImage;

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

// A strip in which less than this share of the average filter's output is
// zero is grain (photos measure 2 to 20 %) and needs no trial; smoother
// ones (skies, screenshots and diagrams saved as JPEG) are tried on a few
// rows.
constexpr int kSmoothPercent = 25;
constexpr int kTrialRows = 8;
// One level throughout; switching only the strategy keeps zlib's tables.
constexpr int kDeflateLevel = 6;
constexpr size_t kIdatBytes = 256 * 1024;

quint32 pngNumberAt(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

void appendPngNumber(QByteArray& into, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    into.append(bytes, 4);
}

void appendPngChunk(QByteArray& into, const char (&type)[5], const unsigned char* data, size_t length)
{
    appendPngNumber(into, quint32(length));
    into.append(type, 4);
    if (length > 0)
        into.append(reinterpret_cast<const char*>(data), qsizetype(length));
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    if (length > 0)
        crc = crc32(crc, data, uInt(length));
    appendPngNumber(into, quint32(crc));
}

// PNG's colour type for 8-bit pixels with this many bands.
int pngColourType(int bands)
{
    static constexpr std::array<int, 5> types = {-1, 0, 4, 2, 6};
    return bands >= 1 && bands <= 4 ? types[size_t(bands)] : -1;
}

bool writtenAsItIs(const VImage& picture)
{
    if (picture.format() != VIPS_FORMAT_UCHAR || picture.coding() != VIPS_CODING_NONE)
        return false;
    const int bands = picture.bands();
    const VipsInterpretation kind = picture.interpretation();
    if (bands == 1 || bands == 2)
        return kind == VIPS_INTERPRETATION_B_W;
    if (bands == 3 || bands == 4)
        return kind == VIPS_INTERPRETATION_sRGB;
    return false;
}

// A black picture with the same size, kind and metadata: what libvips
// writes ahead of the pixels depends on nothing else.
VImage blankLike(const VImage& picture)
{
    VImage blank = VImage::black(picture.width(), picture.height(), VImage::option()->set("bands", picture.bands()))
                       .cast(VIPS_FORMAT_UCHAR)
                       .copy();
    static constexpr std::array<std::string_view, 11> headerFields = {
        "width", "height", "bands", "format", "coding", "interpretation", "xoffset", "yoffset", "xres", "yres",
        "filename"};
    gchar** fields = vips_image_get_fields(picture.get_image());
    for (int i = 0; fields && fields[i]; ++i) {
        if (std::find(headerFields.begin(), headerFields.end(), std::string_view(fields[i])) != headerFields.end())
            continue;
        GValue value = G_VALUE_INIT;
        if (vips_image_get(picture.get_image(), fields[i], &value) == 0) {
            vips_image_set(blank.get_image(), fields[i], &value);
            g_value_unset(&value);
        }
    }
    g_strfreev(fields);
    // Last: setting EXIF makes libvips take the resolution from it.
    return blank.copy(VImage::option()
                          ->set("interpretation", picture.interpretation())
                          ->set("xres", picture.xres())
                          ->set("yres", picture.yres()));
}

// Keeps what libvips writes up to the first pixel chunk, then stops it by
// marking the blank picture killed: libvips then fails quietly, where a
// refused write would print warnings. The black rows it stores before it
// notices cost a few hundredths of a second. The blank is written by one
// worker: libvips 8.14 stops a pool that fails without the lock its workers
// take their strips under, and a second worker taking a strip just then
// fails libvips's assertion (!pool->stop) and ends the program (see
// PixelWatch); making black rows needs no more.
struct LeadCapture {
    VipsImage* blank = nullptr;
    QByteArray bytes;
    qsizetype scanned = qsizetype(kPngSignature.size());
    qsizetype pixelsAt = -1;
};

gint64 captureLead(VipsTargetCustom*, const void* data, gint64 length, void* user)
{
    auto* capture = static_cast<LeadCapture*>(user);
    if (capture->pixelsAt >= 0)
        return length;
    capture->bytes.append(static_cast<const char*>(data), qsizetype(length));
    while (capture->scanned + 8 <= capture->bytes.size()) {
        const char* chunk = capture->bytes.constData() + capture->scanned;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0) {
            capture->pixelsAt = capture->scanned;
            vips_image_set_kill(capture->blank, TRUE);
            break;
        }
        capture->scanned += 12 + qsizetype(pngNumberAt(chunk));
    }
    return length;
}

bool headerMatches(const QByteArray& lead, const VImage& picture)
{
    // Signature, then IHDR's length, type and 13 bytes.
    if (lead.size() < 33 || !lead.startsWith(QByteArray::fromRawData(kPngSignature.data(), 8))
        || pngNumberAt(lead.constData() + 8) != 13 || std::memcmp(lead.constData() + 12, "IHDR", 4) != 0)
        return false;
    const auto* header = reinterpret_cast<const unsigned char*>(lead.constData() + 16);
    return pngNumberAt(lead.constData() + 16) == quint32(picture.width())
        && pngNumberAt(lead.constData() + 20) == quint32(picture.height()) && header[8] == 8
        && header[9] == pngColourType(picture.bands()) && header[10] == 0 && header[11] == 0 && header[12] == 0;
}

// The deflate stream of the filtered rows, cut into IDAT chunks as it grows.
struct PixelStream {
    z_stream zlib{};
    bool zlibReady = false;
    int strategy = Z_DEFAULT_STRATEGY;
    QByteArray* out = nullptr;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(kIdatBytes);
    size_t rowBytes = 0;
    int pixelBytes = 0;
    int height = 0;
    int rowsDone = 0;
    // The last row of the strip before, all zero above the first.
    std::vector<unsigned char> stripAbove;
    std::vector<unsigned char> filtered;
    bool finished = false;
    z_stream trial{};
    bool trialReady = false;
    std::vector<unsigned char> sample;
    std::vector<unsigned char> trialOut;

    ~PixelStream()
    {
        if (zlibReady)
            deflateEnd(&zlib);
        if (trialReady)
            deflateEnd(&trial);
    }

    void flushChunk()
    {
        const size_t used = buffer.size() - zlib.avail_out;
        if (used > 0)
            appendPngChunk(*out, "IDAT", buffer.data(), used);
        zlib.next_out = buffer.data();
        zlib.avail_out = uInt(buffer.size());
    }

    bool useStrategy(int wanted)
    {
        if (wanted == strategy)
            return true;
        // zlib closes the block under way first and says so when it needs
        // more room for it.
        for (int tries = 0; tries < 4; ++tries) {
            const int result = deflateParams(&zlib, kDeflateLevel, wanted);
            if (result == Z_OK) {
                strategy = wanted;
                return true;
            }
            if (result != Z_BUF_ERROR)
                return false;
            flushChunk();
        }
        return false;
    }

    bool deflateAll(size_t length, int flush)
    {
        zlib.next_in = filtered.data();
        zlib.avail_in = uInt(length);
        for (;;) {
            if (zlib.avail_out == 0)
                flushChunk();
            const int result = deflate(&zlib, flush);
            if (result == Z_STREAM_END)
                return true;
            if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
            if (flush == Z_NO_FLUSH && zlib.avail_in == 0)
                return true;
        }
    }

    // One row through PNG filter `type` (0 none, 2 up, 3 average) into a
    // line that starts with the type; returns how many bytes came out zero.
    size_t filterRow(int type, const unsigned char* row, const unsigned char* above, unsigned char* into) const
    {
        into[0] = static_cast<unsigned char>(type);
        ++into;
        if (type == 0) {
            std::memcpy(into, row, rowBytes);
            return 0;
        }
        size_t zeros = 0;
        if (type == 2) {
            for (size_t i = 0; i < rowBytes; ++i) {
                into[i] = static_cast<unsigned char>(row[i] - above[i]);
                zeros += into[i] == 0;
            }
            return zeros;
        }
        for (int i = 0; i < pixelBytes; ++i) {
            into[i] = static_cast<unsigned char>(row[i] - (above[i] >> 1));
            zeros += into[i] == 0;
        }
        for (size_t i = size_t(pixelBytes); i < rowBytes; ++i) {
            into[i] = static_cast<unsigned char>(row[i] - ((unsigned(row[i - size_t(pixelBytes)]) + above[i]) >> 1));
            zeros += into[i] == 0;
        }
        return zeros;
    }

    // Rows [from, from + count) of the strip through one filter, into
    // `into`; `firstAbove` is the row above the strip.
    size_t filterRows(int type, VipsRegion* region, const VipsRect& area, int from, int count,
                      const unsigned char* firstAbove, unsigned char* into) const
    {
        size_t zeros = 0;
        for (int y = from; y < from + count; ++y) {
            const auto* row = reinterpret_cast<const unsigned char*>(VIPS_REGION_ADDR(region, 0, area.top + y));
            const auto* above = y == 0
                ? firstAbove
                : reinterpret_cast<const unsigned char*>(VIPS_REGION_ADDR(region, 0, area.top + y - 1));
            zeros += filterRow(type, row, above, into + size_t(y - from) * (rowBytes + 1));
        }
        return zeros;
    }

    // How many bytes deflate makes of `data` with this strategy.
    size_t trialBytes(const std::vector<unsigned char>& data, int wantedStrategy)
    {
        if (!trialReady) {
            if (deflateInit2(&trial, kDeflateLevel, Z_DEFLATED, 15, 9, wantedStrategy) != Z_OK)
                return SIZE_MAX;
            trialReady = true;
        } else if (deflateReset(&trial) != Z_OK || deflateParams(&trial, kDeflateLevel, wantedStrategy) != Z_OK) {
            return SIZE_MAX;
        }
        trialOut.resize(deflateBound(&trial, uLong(data.size())));
        trial.next_in = const_cast<Bytef*>(data.data());
        trial.avail_in = uInt(data.size());
        trial.next_out = trialOut.data();
        trial.avail_out = uInt(trialOut.size());
        return deflate(&trial, Z_FINISH) == Z_STREAM_END ? size_t(trial.total_out) : SIZE_MAX;
    }

    struct Choice {
        int filter = 3;
        int strategy = Z_RLE;
    };

    // Grain: the average filter with run-length deflate. Anything smoother
    // is tried on a few rows from the middle of the strip: the up filter
    // suits skies and soft light, string matching on unfiltered rows suits
    // text and flat colour, though it is slower and must win clearly.
    Choice choose(VipsRegion* region, const VipsRect& area, size_t zeros)
    {
        if (zeros * 100 < size_t(kSmoothPercent) * rowBytes * size_t(area.height))
            return {};
        const int count = std::min(area.height, kTrialRows);
        const int from = (area.height - count) / 2;
        const size_t lineBytes = rowBytes + 1;
        sample.assign(filtered.begin() + std::ptrdiff_t(size_t(from) * lineBytes),
                      filtered.begin() + std::ptrdiff_t(size_t(from + count) * lineBytes));
        const size_t average = trialBytes(sample, Z_RLE);
        filterRows(2, region, area, from, count, stripAbove.data(), sample.data());
        const size_t up = trialBytes(sample, Z_RLE);
        filterRows(0, region, area, from, count, stripAbove.data(), sample.data());
        const size_t plain = trialBytes(sample, Z_DEFAULT_STRATEGY);
        const size_t best = std::min(average, up);
        if (plain != SIZE_MAX && plain * 10 < best * 8)
            return {0, Z_DEFAULT_STRATEGY};
        return up < average ? Choice{2, Z_RLE} : Choice{};
    }

    bool write(VipsRegion* region, const VipsRect& area)
    {
        if (area.top != rowsDone || area.left != 0 || size_t(area.width) * size_t(pixelBytes) != rowBytes)
            return false;
        filtered.resize(size_t(area.height) * (rowBytes + 1));
        const size_t zeros = filterRows(3, region, area, 0, area.height, stripAbove.data(), filtered.data());
        const Choice choice = choose(region, area, zeros);
        if (choice.filter != 3)
            filterRows(choice.filter, region, area, 0, area.height, stripAbove.data(), filtered.data());
        std::memcpy(stripAbove.data(), VIPS_REGION_ADDR(region, 0, area.top + area.height - 1), rowBytes);
        if (!useStrategy(choice.strategy))
            return false;
        rowsDone += area.height;
        const bool last = rowsDone == height;
        if (!deflateAll(filtered.size(), last ? Z_FINISH : Z_NO_FLUSH))
            return false;
        if (last) {
            flushChunk();
            finished = true;
        }
        return true;
    }
};

int writePixelStrip(VipsRegion* region, VipsRect* area, void* user)
{
    try {
        return static_cast<PixelStream*>(user)->write(region, *area) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

} // namespace

std::optional<QByteArray> PhotoPngEncoder::leadingChunks(const vips::VImage& picture)
{
    if (!writtenAsItIs(picture))
        return std::nullopt;
    LeadCapture capture;
    try {
        VImage blank = blankLike(picture);
        blank.set(VIPS_META_CONCURRENCY, 1);
        VipsTargetCustom* target = vips_target_custom_new();
        capture.blank = blank.get_image();
        g_signal_connect(target, "write", G_CALLBACK(captureLead), &capture);
        // Fails by design once the pixels begin; what came before them counts.
        vips_pngsave_target(blank.get_image(), VIPS_TARGET(target), "compression", 0, "filter",
                            VIPS_FOREIGN_PNG_FILTER_NONE, nullptr);
        g_object_unref(target);
    } catch (const vips::VError&) {
    }
    vips_error_clear();
    if (capture.pixelsAt < 0)
        return std::nullopt;
    QByteArray lead = capture.bytes.left(capture.pixelsAt);
    if (!headerMatches(lead, picture))
        return std::nullopt;
    return lead;
}

std::optional<QByteArray> PhotoPngEncoder::encode(const vips::VImage& picture, const QByteArray& leading)
{
    if (!writtenAsItIs(picture))
        return std::nullopt;
    QByteArray out = leading;
    PixelStream stream;
    stream.out = &out;
    stream.pixelBytes = picture.bands();
    stream.rowBytes = size_t(picture.width()) * size_t(picture.bands());
    stream.height = picture.height();
    stream.stripAbove.assign(stream.rowBytes, 0);
    if (deflateInit2(&stream.zlib, kDeflateLevel, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    stream.zlibReady = true;
    stream.zlib.next_out = stream.buffer.data();
    stream.zlib.avail_out = uInt(stream.buffer.size());
    // Room for a photo without growing; a drawing uses a small part of it.
    out.reserve(leading.size() + qsizetype((stream.rowBytes + 1) * size_t(stream.height) / 8 * 7) + 4096);

    // Read through a watch: libvips's own answer can miss pixels that could
    // not be read.
    int result = -1;
    try {
        result = PixelWatch::run(picture, [&](const VImage& watched) {
            return vips_sink_disc(watched.get_image(), writePixelStrip, &stream);
        });
    } catch (const vips::VError&) {
        result = -1;
    }
    if (result != 0 || !stream.finished) {
        vips_error_clear();
        return std::nullopt;
    }
    appendPngChunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace Platform
