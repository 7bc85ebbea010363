#include "Platform/Image/Vips.h"

#include "Kadrel/Export/Exporter.h"

#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Files/Paths.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageEncoder.h"
#include "Platform/Image/VipsRuntime.h"

#include <QColorSpace>
#include <QDir>
#include <QPainter>
#include <QSaveFile>
#include <QUuid>

namespace Kadrel {
namespace {

using vips::VImage;

constexpr double kJpegQuality = 0.92;
// Room left in a 255-byte file name for ".png".
constexpr int kNameBytes = 200;

QByteArray take(VipsBlob* blob)
{
    size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    QByteArray bytes(static_cast<const char*>(data), qsizetype(length));
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

std::optional<VImage> tagged(const QImage& picture, double unit)
{
    const auto image = Platform::ImageBridge::fromQImage(picture);
    if (!image)
        return std::nullopt;
    // libvips keeps resolution in pixels per millimetre.
    const double perMillimetre = 72 * unit / 25.4;
    try {
        return image->copy(VImage::option()->set("xres", perMillimetre)->set("yres", perMillimetre));
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

// A name that stays one file name: no folder separators, not empty, short
// enough for the file system with its extension.
QString fileNameOf(QString name)
{
    name.replace(u'/', u'-');
    name.remove(QChar(0));
    if (name.trimmed().isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("Kadrel");
    while (name.toUtf8().size() > kNameBytes)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return name;
}

} // namespace

std::optional<QByteArray> Exporter::encode(const QImage& picture, const QString& type, double unit)
{
    if (picture.isNull() || !Platform::VipsRuntime::ensureStarted())
        return std::nullopt;
    if (type == u"public.jpeg") {
        QImage flat = flattenedOnWhite(picture);
        if (flat.isNull())
            flat = picture;
        const auto image = tagged(flat, unit);
        if (!image)
            return std::nullopt;
        try {
            return Platform::ImageEncoder::encode(image->extract_band(0, VImage::option()->set("n", 3)),
                                                  Platform::ImageKind::jpeg, kJpegQuality);
        } catch (const vips::VError&) {
            vips_error_clear();
            return std::nullopt;
        }
    }
    const auto image = tagged(picture, unit);
    if (!image)
        return std::nullopt;
    if (type == u"public.png")
        return Platform::ImageEncoder::encode(*image, Platform::ImageKind::png, 1);
    if (type == u"public.heic") {
        if (!Platform::ImageEncoder::canWrite(Platform::ImageKind::heic))
            return std::nullopt;
        return Platform::ImageEncoder::encode(*image, Platform::ImageKind::heic, kJpegQuality);
    }
    if (type == u"public.tiff") {
        try {
            return take(image->tiffsave_buffer(VImage::option()
                                                   ->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW)
                                                   ->set("resunit", VIPS_FOREIGN_TIFF_RESUNIT_INCH)));
        } catch (const vips::VError&) {
            vips_error_clear();
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> Exporter::data(const QImage& picture, ExportFormat format, double unit)
{
    return encode(picture, ExportFormats::type(format), unit);
}

QImage Exporter::flattenedOnWhite(const QImage& picture)
{
    if (picture.isNull())
        return {};
    QImage flat(picture.size(), QImage::Format_RGBX8888);
    if (flat.isNull())
        return {};
    flat.setColorSpace(QColorSpace::SRgb);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat;
}

std::optional<QMap<QString, QByteArray>> Exporter::pasteboardItem(const QImage& picture, double unit)
{
    const auto png = encode(picture, QStringLiteral("public.png"), unit);
    if (!png)
        return std::nullopt;
    QMap<QString, QByteArray> item;
    item.insert(QStringLiteral("image/png"), *png);
    if (const auto tiff = encode(picture, QStringLiteral("public.tiff"), unit))
        item.insert(QStringLiteral("image/tiff"), *tiff);
    return item;
}

bool Exporter::copy(const QImage& picture, Platform::Clipboard& clipboard, double unit)
{
    const auto item = pasteboardItem(picture, unit);
    if (!item)
        return false;
    clipboard.setAllData(*item);
    return clipboard.formats().contains(QStringLiteral("image/png"));
}

std::optional<QUrl> Exporter::dragFile(const QImage& picture, const QString& name, double unit)
{
    const auto png = encode(picture, QStringLiteral("public.png"), unit);
    if (!png)
        return std::nullopt;
    const QString folder = dragFolder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!QDir().mkpath(folder))
        return std::nullopt;
    const QString path = folder + u'/' + fileNameOf(name) + QStringLiteral(".png");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*png) != png->size() || !file.commit())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

void Exporter::clearDragFolder() { QDir(dragFolder()).removeRecursively(); }

QString Exporter::dragFolder() { return Platform::Paths::privateFolder() + QStringLiteral("/Kadrel-drags"); }

} // namespace Kadrel
