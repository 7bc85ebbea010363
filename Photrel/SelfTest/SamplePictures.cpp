#include "Photrel/SelfTest/SamplePictures.h"

#include "Platform/Image/Vips.h"
#include "Platform/Image/VipsRuntime.h"

#include <QFile>

namespace Photrel {
namespace {

using vips::VImage;

// A mask of 255 inside a centred disc of the given radius, 0 outside.
VImage disc(int width, int height, double radius)
{
    const VImage xy = VImage::xyz(width, height);
    const VImage dx = xy.extract_band(0) - width / 2.0;
    const VImage dy = xy.extract_band(1) - height / 2.0;
    return ((dx * dx + dy * dy) < radius * radius).ifthenelse(255, 0).cast(VIPS_FORMAT_UCHAR);
}

bool save(const VImage& image, const QString& path)
{
    try {
        image.write_to_file(QFile::encodeName(path).constData());
        return true;
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    }
}

} // namespace

bool SamplePictures::photo(const QString& path, int width, int height)
{
    if (!Platform::VipsRuntime::ensureStarted())
        return false;
    try {
        const VImage xy = VImage::xyz(width, height);
        const VImage wash = (xy.extract_band(0) * (200.0 / width)).bandjoin(xy.extract_band(1) * (160.0 / height))
                                .bandjoin(VImage::black(width, height) + 90);
        const VImage grain = VImage::gaussnoise(width, height, VImage::option()->set("sigma", 24.0))
                                 .bandjoin(VImage::gaussnoise(width, height, VImage::option()->set("sigma", 24.0)))
                                 .bandjoin(VImage::gaussnoise(width, height, VImage::option()->set("sigma", 24.0)));
        const VImage picture = (wash + grain - 128).cast(VIPS_FORMAT_UCHAR).copy(
            VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        return save(picture, path);
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    }
}

bool SamplePictures::transparentDisc(const QString& path, int side)
{
    if (!Platform::VipsRuntime::ensureStarted())
        return false;
    try {
        const VImage colour = VImage::black(side, side, VImage::option()->set("bands", 3)).linear({1.0, 1.0, 1.0}, {40.0, 120.0, 220.0});
        const VImage picture = colour.cast(VIPS_FORMAT_UCHAR)
                                   .bandjoin(disc(side, side, side * 0.4))
                                   .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        return save(picture, path);
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    }
}

bool SamplePictures::discOnPlain(const QString& path, int width, int height)
{
    if (!Platform::VipsRuntime::ensureStarted())
        return false;
    try {
        const VImage background = VImage::black(width, height, VImage::option()->set("bands", 3)).linear({1.0, 1.0, 1.0}, {235.0, 232.0, 225.0});
        const VImage subject = VImage::black(width, height, VImage::option()->set("bands", 3)).linear({1.0, 1.0, 1.0}, {170.0, 30.0, 40.0});
        const VImage picture = disc(width, height, std::min(width, height) * 0.3)
                                   .ifthenelse(subject, background)
                                   .cast(VIPS_FORMAT_UCHAR)
                                   .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        return save(picture, path);
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    }
}

} // namespace Photrel
