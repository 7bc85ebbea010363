#include "Leafrin/Compress/ImageRewriter.h"

#include "Leafrin/Pictures/VipsBridge.h"
#include "Platform/Pdf/PdfLimits.h"

#include <cmath>
#include <map>
#include <set>

namespace Leafrin {
namespace {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

std::optional<Size> sizeOf(QPDFObjectHandle dict)
{
    auto width = dict.getKey("/Width");
    auto height = dict.getKey("/Height");
    if (!width.isInteger() || !height.isInteger())
        return std::nullopt;
    const long long w = width.getIntValue();
    const long long h = height.getIntValue();
    if (w < 1 || h < 1 || w > 1000000 || h > 1000000)
        return std::nullopt;
    return Size{static_cast<int>(w), static_cast<int>(h)};
}

// 1 or 3 for colour spaces whose samples JPEG keeps as they are; 0 otherwise.
int components(QPDFObjectHandle space)
{
    if (space.isName()) {
        if (space.getName() == "/DeviceRGB")
            return 3;
        if (space.getName() == "/DeviceGray")
            return 1;
        return 0;
    }
    if (!space.isArray() || space.getArrayNItems() < 2)
        return 0;
    auto family = space.getArrayItem(0);
    if (!family.isName())
        return 0;
    if (family.getName() == "/CalRGB")
        return 3;
    if (family.getName() == "/CalGray")
        return 1;
    if (family.getName() == "/ICCBased") {
        auto profile = space.getArrayItem(1);
        if (!profile.isStream())
            return 0;
        auto n = profile.getDict().getKey("/N");
        if (n.isInteger() && (n.getIntValue() == 1 || n.getIntValue() == 3))
            return static_cast<int>(n.getIntValue());
    }
    return 0;
}

bool usesFilterWeLeaveAlone(QPDFObjectHandle dict)
{
    static const std::set<std::string> untouched = {"/JBIG2Decode", "/CCITTFaxDecode", "/JPXDecode"};
    auto filter = dict.getKey("/Filter");
    if (filter.isName())
        return untouched.count(filter.getName()) > 0;
    if (filter.isArray()) {
        for (int i = 0; i < filter.getArrayNItems(); ++i) {
            auto item = filter.getArrayItem(i);
            if (item.isName() && untouched.count(item.getName()) > 0)
                return true;
        }
    }
    return false;
}

bool isEightBit(QPDFObjectHandle dict)
{
    auto bits = dict.getKey("/BitsPerComponent");
    return bits.isInteger() && bits.getIntValue() == 8;
}

// The decoded samples of an 8-bit image, or none when they cannot be had
// within the size bound.
std::optional<QByteArray> decodedSamples(QPDFObjectHandle image, Size size, int bands)
{
    const long long needed = static_cast<long long>(size.width) * size.height * bands;
    if (needed > Platform::PdfLimits::maxImageBytes)
        return std::nullopt;
    try {
        auto data = image.getStreamData(qpdf_dl_all);
        if (!data || static_cast<long long>(data->getSize()) < needed)
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char*>(data->getBuffer()), static_cast<qsizetype>(needed));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

qint64 rawLength(QPDFObjectHandle image)
{
    try {
        auto data = image.getRawStreamData();
        return data ? static_cast<qint64>(data->getSize()) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

std::optional<vips::VImage> scaled(const vips::VImage& image, Size target, bool interpolate)
{
    if (image.width() == target.width && image.height() == target.height)
        return image;
    if (interpolate)
        return VipsBridge::resized(image, target.width, target.height);
    try {
        return image.resize(static_cast<double>(target.width) / image.width(),
                            vips::VImage::option()
                                ->set("vscale", static_cast<double>(target.height) / image.height())
                                ->set("kernel", VIPS_KERNEL_NEAREST));
    } catch (const vips::VError&) {
        return std::nullopt;
    }
}

bool plainJpeg(QPDFObjectHandle dict)
{
    auto filter = dict.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    return filter.isName() && filter.getName() == "/DCTDecode" && !dict.hasKey("/DecodeParms");
}

// A plain JPEG picture read straight from its stream by libvips, shrunk by
// the JPEG decoder itself (1/2, 1/4, 1/8) while the result stays at least
// the target's size: quicker than decoding it in full through the PDF
// library and copying the samples out. None when it is not such a picture
// or does not decode to the size and bands its dictionary says. `stream`
// keeps the JPEG's bytes for as long as the picture is read.
std::optional<vips::VImage> jpegPicture(QPDFObjectHandle image, QPDFObjectHandle dict, Size size, Size target,
                                        int bands, bool interpolate, std::shared_ptr<Buffer>& stream)
{
    const long long needed = static_cast<long long>(size.width) * size.height * bands;
    if (!plainJpeg(dict) || needed > Platform::PdfLimits::maxImageBytes)
        return std::nullopt;
    // Pictures scaled without interpolation keep whole samples: no shrinking then.
    int shrink = 1;
    while (interpolate && shrink < 8 && size.width / (shrink * 2) >= target.width && size.height / (shrink * 2) >= target.height)
        shrink *= 2;
    try {
        stream = image.getRawStreamData();
        if (!stream || stream->getSize() == 0)
            return std::nullopt;
        // Decoded as the JPEG encoder takes the rows; the stream outlives that.
        vips::VImage picture = vips::VImage::new_from_buffer(stream->getBuffer(), stream->getSize(), "",
                                                             vips::VImage::option()
                                                                 ->set("shrink", shrink)
                                                                 ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                                                 ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        if (picture.bands() != bands || picture.format() != VIPS_FORMAT_UCHAR
            || picture.width() != (size.width + shrink - 1) / shrink
            || picture.height() != (size.height + shrink - 1) / shrink)
            return std::nullopt;
        // Only the samples count, as when they come from the PDF library:
        // no profile, no turning by the JPEG's own orientation.
        picture = picture.copy(vips::VImage::option()->set(
            "interpretation", bands == 1 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB));
        picture.remove(VIPS_META_ICC_NAME);
        picture.remove(VIPS_META_ORIENTATION);
        picture.remove(VIPS_META_EXIF_NAME);
        picture.remove(VIPS_META_XMP_NAME);
        return picture;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

class Rewriter {
public:
    explicit Rewriter(const ImageFilter& filter) : m_filter(filter) {}

    bool rewrite(QPDFObjectHandle image)
    {
        auto dict = image.getDict();
        if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue())
            return false;
        if (!isEightBit(dict) || usesFilterWeLeaveAlone(dict) || dict.hasKey("/Decode"))
            return false;
        // Colour-key masks name exact sample values, which JPEG would not keep.
        if (dict.getKey("/Mask").isArray())
            return false;
        const int bands = components(dict.getKey("/ColorSpace"));
        const auto size = sizeOf(dict);
        if (bands == 0 || !size)
            return false;
        // Icons and rules: JPEG would blur them for a few bytes.
        if (std::max(size->width, size->height) < m_filter.sizeMin)
            return false;
        const auto [targetWidth, targetHeight] = m_filter.targetSize(size->width, size->height);
        const Size target{targetWidth, targetHeight};

        // A soft mask of the picture's own size is scaled with it; one of
        // another size stays valid as it is.
        std::optional<QPDFObjectHandle> mask;
        std::optional<QByteArray> maskSamples;
        auto softMask = dict.getKey("/SMask");
        if (softMask.isStream() && !(target == *size)) {
            const auto maskSize = sizeOf(softMask.getDict());
            if (maskSize && *maskSize == *size) {
                const auto done = m_scaledMasks.find(softMask.getObjGen());
                if (done != m_scaledMasks.end()) {
                    if (!(done->second == target))
                        return false;
                } else {
                    if (!isEightBit(softMask.getDict()) || usesFilterWeLeaveAlone(softMask.getDict())
                        || softMask.getDict().hasKey("/Decode"))
                        return false;
                    const auto samples = decodedSamples(softMask, *size, 1);
                    if (!samples)
                        return false;
                    const auto maskImage = VipsBridge::fromSamples(
                        reinterpret_cast<const unsigned char*>(samples->constData()), size->width, size->height, 1);
                    if (!maskImage)
                        return false;
                    const auto small = scaled(*maskImage, target, m_filter.interpolate);
                    if (!small)
                        return false;
                    maskSamples = VipsBridge::samples(*small);
                    if (!maskSamples)
                        return false;
                    mask = softMask;
                }
            }
        }

        std::shared_ptr<Buffer> stream;
        auto picture = jpegPicture(image, dict, *size, target, bands, m_filter.interpolate, stream);
        if (!picture) {
            const auto samples = decodedSamples(image, *size, bands);
            if (!samples)
                return false;
            picture = VipsBridge::fromSamples(reinterpret_cast<const unsigned char*>(samples->constData()),
                                              size->width, size->height, bands);
        }
        if (!picture)
            return false;
        const auto small = scaled(*picture, target, m_filter.interpolate);
        if (!small)
            return false;
        const auto jpeg = VipsBridge::jpeg(*small, static_cast<int>(std::lround(m_filter.quality * 100)));
        if (!jpeg || jpeg->size() >= rawLength(image))
            return false;

        image.replaceStreamData(jpeg->toStdString(), QPDFObjectHandle::newName("/DCTDecode"),
                                QPDFObjectHandle::newNull());
        dict.replaceKey("/Width", QPDFObjectHandle::newInteger(target.width));
        dict.replaceKey("/Height", QPDFObjectHandle::newInteger(target.height));
        if (mask && maskSamples) {
            // Left unfiltered, it is packed with Flate when written.
            mask->replaceStreamData(maskSamples->toStdString(), QPDFObjectHandle::newNull(),
                                    QPDFObjectHandle::newNull());
            mask->getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(target.width));
            mask->getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(target.height));
            m_scaledMasks.emplace(mask->getObjGen(), target);
        }
        return true;
    }

private:
    ImageFilter m_filter;
    std::map<QPDFObjGen, Size> m_scaledMasks;
};

} // namespace

int ImageRewriter::rewrite(Platform::PdfDocument& document, const ImageFilter& filter)
{
    if (!document.isOpen() || !VipsBridge::ready())
        return 0;
    // One picture may be drawn on many pages: each is rewritten once.
    std::vector<QPDFObjectHandle> images;
    std::set<QPDFObjGen> seen;
    for (auto& page : document.pages()) {
        try {
            page.forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, const std::string&) {
                if (image.isIndirect() && image.isStream() && seen.insert(image.getObjGen()).second)
                    images.push_back(image);
            });
        } catch (const std::exception&) {
            // A damaged resource tree on one page leaves that page's pictures alone.
        }
    }
    Rewriter rewriter(filter);
    int replaced = 0;
    for (auto& image : images) {
        try {
            if (rewriter.rewrite(image))
                ++replaced;
        } catch (const std::exception&) {
        }
    }
    return replaced;
}

} // namespace Leafrin
