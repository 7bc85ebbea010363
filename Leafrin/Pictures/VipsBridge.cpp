#include "Leafrin/Pictures/VipsBridge.h"

#include "Platform/Files/NoReplace.h"
#include "Platform/Image/LanczosResize.h"
#include "Platform/Image/VipsRuntime.h"

#include <QPainter>

#include <cerrno>
#include <glib.h>

namespace Leafrin {

bool VipsBridge::ready() { return Platform::VipsRuntime::ensureStarted(); }

std::optional<vips::VImage> VipsBridge::fromSamples(const unsigned char* samples, int width, int height, int bands)
{
    if (!ready() || width < 1 || height < 1 || (bands != 1 && bands != 3))
        return std::nullopt;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bands);
    VipsImage* image = vips_image_new_from_memory_copy(samples, size, width, height, bands, VIPS_FORMAT_UCHAR);
    if (!image)
        return std::nullopt;
    try {
        vips::VImage result(image, vips::STEAL);
        return result.copy(vips::VImage::option()->set(
            "interpretation", bands == 1 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB));
    } catch (const vips::VError&) {
        return std::nullopt;
    }
}

std::optional<vips::VImage> VipsBridge::fromQImage(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QImage rgb(image.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
    }
    QByteArray packed;
    packed.reserve(static_cast<qsizetype>(rgb.width()) * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        packed.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), static_cast<qsizetype>(rgb.width()) * 3);
    return fromSamples(reinterpret_cast<const unsigned char*>(packed.constData()), rgb.width(), rgb.height(), 3);
}

std::optional<QByteArray> VipsBridge::samples(const vips::VImage& image)
{
    try {
        size_t size = 0;
        void* memory = image.write_to_memory(&size);
        if (!memory)
            return std::nullopt;
        QByteArray bytes(static_cast<const char*>(memory), static_cast<qsizetype>(size));
        g_free(memory);
        return bytes;
    } catch (const vips::VError&) {
        return std::nullopt;
    }
}

std::optional<vips::VImage> VipsBridge::resized(const vips::VImage& image, int width, int height)
{
    if (width < 1 || height < 1)
        return std::nullopt;
    try {
        const double h = static_cast<double>(width) / image.width();
        const double v = static_cast<double>(height) / image.height();
        // libvips's Lanczos3 resize, with its horizontal pass done on vectors.
        vips::VImage result = Platform::LanczosResize::resize(image, h, v);
        // Rounding inside resize may leave a pixel more or less.
        if (result.width() != width || result.height() != height)
            result = result.embed(0, 0, width, height, vips::VImage::option()->set("extend", VIPS_EXTEND_COPY));
        return result;
    } catch (const vips::VError&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> VipsBridge::jpeg(const vips::VImage& image, int quality)
{
    try {
        VipsBlob* blob = image.jpegsave_buffer(vips::VImage::option()
                                                   ->set("Q", std::clamp(quality, 1, 100))
                                                   ->set("strip", true)
                                                   ->set("optimize_coding", true));
        size_t size = 0;
        const void* data = vips_blob_get(blob, &size);
        QByteArray bytes(static_cast<const char*>(data), static_cast<qsizetype>(size));
        vips_area_unref(VIPS_AREA(blob));
        return bytes;
    } catch (const vips::VError&) {
        return std::nullopt;
    }
}

bool VipsBridge::saveJpeg(const vips::VImage& image, const QString& path, int quality, int* error)
{
    if (error)
        *error = 0;
    const auto bytes = jpeg(image, quality);
    if (!bytes)
        return false;
    const int failed = Platform::NoReplace::writeFile(path, *bytes);
    if (failed != 0 && error)
        *error = failed;
    return failed == 0;
}

bool VipsBridge::saveJpeg(const QImage& image, const QString& path, int quality, int* error)
{
    if (error)
        *error = 0;
    if (!ready() || image.isNull())
        return false;
    QImage opaque = image;
    if (opaque.hasAlphaChannel()) {
        // Only pixels that are not fully opaque need laying on white.
        bool clear = false;
        for (int y = 0; y < opaque.height() && !clear; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
            for (int x = 0; x < opaque.width(); ++x) {
                if (qAlpha(line[x]) != 255) {
                    clear = true;
                    break;
                }
            }
        }
        if (clear) {
            QImage flat(opaque.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter painter(&flat);
            painter.drawImage(0, 0, opaque);
            painter.end();
            opaque = flat;
        }
    }
    if (opaque.format() != QImage::Format_RGB32 && opaque.format() != QImage::Format_ARGB32
        && opaque.format() != QImage::Format_ARGB32_Premultiplied)
        opaque = opaque.convertToFormat(QImage::Format_RGB32);
    if (opaque.bytesPerLine() != opaque.width() * 4)
        return saveJpeg(*fromQImage(opaque), path, quality, error);
    try {
        // 32-bit pixels lie in memory as blue, green, red, alpha.
        const vips::VImage bgra = vips::VImage::new_from_memory(
            const_cast<uchar*>(opaque.constBits()), static_cast<size_t>(opaque.sizeInBytes()), opaque.width(),
            opaque.height(), 4, VIPS_FORMAT_UCHAR);
        const vips::VImage rgb = bgra.extract_band(2)
                                     .bandjoin({bgra.extract_band(1), bgra.extract_band(0)})
                                     .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        return saveJpeg(rgb, path, quality, error);
    } catch (const vips::VError&) {
        return false;
    }
}

} // namespace Leafrin
