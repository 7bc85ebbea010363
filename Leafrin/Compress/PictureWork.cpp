#include "Leafrin/Compress/PictureWork.h"

#include "Leafrin/Pictures/VipsBridge.h"
#include "Platform/Pdf/PdfLimits.h"

#include <QtEndian>

#include <cmath>
#include <map>

namespace Leafrin {
namespace {

std::optional<vips::VImage> scaledTo(const vips::VImage& image, int width, int height, bool interpolate)
{
    if (image.width() == width && image.height() == height)
        return image;
    if (interpolate)
        return VipsBridge::resized(image, width, height);
    try {
        return image.resize(static_cast<double>(width) / image.width(),
                            vips::VImage::option()
                                ->set("vscale", static_cast<double>(height) / image.height())
                                ->set("kernel", VIPS_KERNEL_NEAREST));
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

// The JPEG decoder's own shrink (1, 2, 4 or 8) that still leaves at least
// the target's size. Pictures scaled without interpolation keep whole
// samples: no shrinking then.
int decoderShrink(int width, int height, std::pair<int, int> target, bool interpolate)
{
    int shrink = 1;
    while (interpolate && shrink < 8 && width / (shrink * 2) >= target.first && height / (shrink * 2) >= target.second)
        shrink *= 2;
    return shrink;
}

// The JPEG stream decoded at 1/shrink, or none when it does not decode to
// the size and bands its dictionary says. Read row by row, as the encoder
// (or the copy into memory, when several filters take it) asks for them.
std::optional<vips::VImage> decodedJpeg(const QByteArray& stream, int width, int height, int bands, int shrink)
{
    try {
        vips::VImage picture = vips::VImage::new_from_buffer(
            stream.constData(), static_cast<size_t>(stream.size()), "",
            vips::VImage::option()
                ->set("shrink", shrink)
                ->set("access", VIPS_ACCESS_SEQUENTIAL)
                ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        if (picture.bands() != bands || picture.format() != VIPS_FORMAT_UCHAR
            || picture.width() != (width + shrink - 1) / shrink || picture.height() != (height + shrink - 1) / shrink)
            return std::nullopt;
        // Only the samples count, as when they come from the PDF library:
        // no profile, no turning by the JPEG's own orientation.
        picture = picture.copy(vips::VImage::option()->set(
            "interpretation", bands == 1 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB));
        picture.remove(VIPS_META_ICC_NAME);
        picture.remove(VIPS_META_ORIENTATION);
        picture.remove(VIPS_META_EXIF_NAME);
        picture.remove(VIPS_META_XMP_NAME);
        // Pictures are made side by side already: one thread each.
        picture.set(VIPS_META_CONCURRENCY, 1);
        return picture;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

// The first `needed` bytes of a Flate stream unpacked whole; none when it is
// damaged or short, which the PDF library's more forgiving decoder then gets.
std::optional<QByteArray> inflated(const QByteArray& packed, qint64 needed)
{
    if (packed.isEmpty())
        return std::nullopt;
    // qUncompress wants the unpacked size in front, as a hint for its buffer.
    QByteArray framed(4, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(std::min<qint64>(needed, 0x7fffffff)), framed.data());
    framed.append(packed);
    QByteArray samples = qUncompress(framed);
    if (samples.size() < needed)
        return std::nullopt;
    samples.truncate(static_cast<qsizetype>(needed));
    return samples;
}

std::optional<QByteArray> encoded(const std::optional<vips::VImage>& picture, std::pair<int, int> target,
                                  const ImageFilter& filter)
{
    if (!picture)
        return std::nullopt;
    auto small = scaledTo(*picture, target.first, target.second, filter.interpolate);
    if (!small)
        return std::nullopt;
    try {
        // The pictures of a document are made side by side already: a
        // thread each, rather than libvips' pool for every one of them,
        // which only adds threads and their buffers.
        small = small->copy();
        small->set(VIPS_META_CONCURRENCY, 1);
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
    return VipsBridge::jpeg(*small, static_cast<int>(std::lround(filter.quality * 100)));
}

} // namespace

void PictureWork::run()
{
    const size_t count = static_cast<size_t>(filters.size());
    jpegs.assign(count, std::nullopt);
    unwanted.assign(count, false);
    const qint64 needed = static_cast<qint64>(width) * height * bands;
    if (width < 1 || height < 1 || (bands != 1 && bands != 3) || needed > Platform::PdfLimits::maxImageBytes
        || !VipsBridge::ready() || !read)
        return;
    std::vector<bool> pending(count, true);
    storedBytes = -1;
    const auto targetOf = [&](qsizetype i) { return filters[i].targetSize(width, height); };
    // Asked again just before each picture: another picture may have settled it meanwhile.
    const auto stillWanted = [&](qsizetype i) {
        if (!wanted || wanted(i))
            return true;
        unwanted[static_cast<size_t>(i)] = true;
        pending[static_cast<size_t>(i)] = false;
        return false;
    };
    const auto make = [&](const std::optional<vips::VImage>& picture, qsizetype i) {
        auto& jpeg = jpegs[static_cast<size_t>(i)];
        jpeg = encoded(picture, targetOf(i), filters[i]);
        pending[static_cast<size_t>(i)] = false;
        if (jpeg && made)
            made(i, jpeg->size(), storedBytes);
    };
    const auto anyWanted = [&] {
        for (qsizetype i = 0; i < filters.size(); ++i) {
            if (pending[static_cast<size_t>(i)] && stillWanted(i))
                return true;
        }
        return false;
    };
    if (!anyWanted())
        return;

    if (stored == Stored::jpeg) {
        if (const auto stream = read(true); stream && !stream->isEmpty()) {
            storedBytes = stream->size();
            // Filters that share the decoder's shrink share one decode.
            std::map<int, std::vector<qsizetype>> byShrink;
            for (qsizetype i = 0; i < filters.size(); ++i) {
                if (pending[static_cast<size_t>(i)])
                    byShrink[decoderShrink(width, height, targetOf(i), filters[i].interpolate)].push_back(i);
            }
            for (const auto& [shrink, members] : byShrink) {
                const bool reused = members.size() > 1;
                auto picture = decodedJpeg(*stream, width, height, bands, shrink);
                if (!picture)
                    continue;
                if (reused) {
                    try {
                        picture = picture->copy_memory();
                    } catch (const vips::VError&) {
                        // Damaged past its header: nothing to make, as when it streams.
                        vips_error_clear();
                        for (const qsizetype i : members)
                            pending[static_cast<size_t>(i)] = false;
                        continue;
                    }
                }
                for (const qsizetype i : members) {
                    if (stillWanted(i))
                        make(picture, i);
                }
            }
        }
    }
    if (!anyWanted())
        return;

    std::optional<QByteArray> samples;
    if (stored == Stored::flate || stored == Stored::plain) {
        if (const auto packed = read(true)) {
            storedBytes = packed->size();
            samples = stored == Stored::flate ? inflated(*packed, needed) : packed;
        }
    }
    if (!samples || samples->size() < needed)
        samples = read(false);
    if (!samples || samples->size() < needed)
        return;
    const auto picture = VipsBridge::fromSamples(reinterpret_cast<const unsigned char*>(samples->constData()), width,
                                                 height, bands);
    samples.reset();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        if (pending[static_cast<size_t>(i)] && stillWanted(i))
            make(picture, i);
    }
}

} // namespace Leafrin
