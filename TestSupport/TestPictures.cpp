#include "TestSupport/TestPictures.h"

#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/VipsRuntime.h"
#include "TestSupport/CraftedPng.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>

namespace TestSupport {

using vips::VImage;

QByteArray encoded(const QImage& picture, const char* suffix, double dpi, int orientation)
{
    // libvips writes no BMP; Qt's writer does, without a resolution.
    if (QByteArray(suffix) == "bmp") {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
            return {};
        return bytes;
    }
    if (QByteArray(suffix) == "heic" && !Platform::VipsRuntime::ensureHeif())
        return {};
    auto image = Platform::ImageBridge::fromQImage(picture);
    if (!image)
        return {};
    VImage tagged = *image;
    if (QByteArray(suffix) == "jpg")
        tagged = tagged.extract_band(0, VImage::option()->set("n", 3));
    tagged = tagged.copy();
    if (dpi > 0)
        tagged = tagged.copy(VImage::option()->set("xres", dpi / 25.4)->set("yres", dpi / 25.4));
    if (orientation != 1)
        tagged.set(VIPS_META_ORIENTATION, orientation);
    void* buffer = nullptr;
    size_t length = 0;
    const QByteArray format = QByteArray(".") + suffix;
    tagged.write_to_buffer(format.constData(), &buffer, &length);
    const QByteArray bytes(static_cast<const char*>(buffer), qsizetype(length));
    g_free(buffer);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::optional<ReadBack> readBack(const QByteArray& bytes)
{
    try {
        VImage image = VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "").copy_memory();
        ReadBack back;
        back.width = image.width();
        back.height = image.height();
        back.bands = image.bands();
        back.dpiX = image.xres() * 25.4;
        back.dpiY = image.yres() * 25.4;
        const char* loader = nullptr;
        if (vips_image_get_string(image.get_image(), VIPS_META_LOADER, &loader) == 0 && loader)
            back.loader = QString::fromLatin1(loader);
        back.image = image;
        return back;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

QByteArray claimingSize(const QByteArray& png, quint32 width, quint32 height)
{
    return TestSupport::pngClaimingSize(png, width, height);
}

int tiffCompression(const QByteArray& bytes)
{
    if (bytes.size() < 8)
        return -1;
    const bool little = bytes.startsWith("II");
    const auto u16 = [&](qsizetype at) -> int {
        if (at + 2 > bytes.size())
            return -1;
        const auto a = quint8(bytes[at]), b = quint8(bytes[at + 1]);
        return little ? a | (b << 8) : (a << 8) | b;
    };
    const auto u32 = [&](qsizetype at) -> qint64 {
        const int low = little ? u16(at) : u16(at + 2);
        const int high = little ? u16(at + 2) : u16(at);
        return low < 0 || high < 0 ? -1 : (qint64(high) << 16) | low;
    };
    const qint64 ifd = u32(4);
    const int count = u16(ifd);
    for (int i = 0; i < count; ++i) {
        const qint64 entry = ifd + 2 + 12 * i;
        if (u16(entry) == 259)
            return u16(entry + 8);
    }
    return -1;
}

} // namespace TestSupport
