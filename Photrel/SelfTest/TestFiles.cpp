#include "Photrel/SelfTest/TestFiles.h"

#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Platform/Digest/Sha256.h"
#include "Platform/Image/DescriptorSource.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/Vips.h"
#include "Platform/Image/VipsRuntime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace Photrel::SelfTest {
namespace {

using vips::VImage;

QString field(const VImage& image, const char* name)
{
    if (image.get_typeof(name) == 0)
        return {};
    try {
        const QString text = QString::fromUtf8(image.get_string(name));
        // libvips adds the tag's format after the value: "SelfTestCam (SelfTestCam, ASCII, …)".
        const qsizetype cut = text.indexOf(QStringLiteral(" ("));
        return cut < 0 ? text : text.left(cut);
    } catch (const vips::VError&) {
        vips_error_clear();
        return {};
    }
}

void setText(VImage& image, const char* name, const char* value) { image.set(name, value); }

// Degrees as the three rationals of a GPS coordinate: "12/1 58/1 17760/1000".
QByteArray gpsRationals(double degrees)
{
    const int whole = int(degrees);
    const double minutes = (degrees - whole) * 60;
    const int wholeMinutes = int(minutes);
    const qint64 milliSeconds = std::llround((minutes - wholeMinutes) * 60 * 1000);
    return QByteArray::number(whole) + "/1 " + QByteArray::number(wholeMinutes) + "/1 " + QByteArray::number(milliSeconds)
         + "/1000";
}

void setPosition(VImage& image, double latitude, double longitude)
{
    setText(image, "exif-ifd3-GPSLatitudeRef", "N");
    setText(image, "exif-ifd3-GPSLatitude", gpsRationals(latitude).constData());
    setText(image, "exif-ifd3-GPSLongitudeRef", "E");
    setText(image, "exif-ifd3-GPSLongitude", gpsRationals(longitude).constData());
}

QString typeOfLoader(const QString& loader, const VImage& image)
{
    if (loader.startsWith(u"jpegload"))
        return QStringLiteral("public.jpeg");
    if (loader.startsWith(u"pngload"))
        return QStringLiteral("public.png");
    if (loader.startsWith(u"tiffload"))
        return QStringLiteral("public.tiff");
    if (loader.startsWith(u"gifload"))
        return QStringLiteral("com.compuserve.gif");
    if (loader.startsWith(u"webpload"))
        return QStringLiteral("org.webmproject.webp");
    if (loader.startsWith(u"heifload")) {
        const QString compression = field(image, "heif-compression");
        return compression == u"av1" ? QStringLiteral("public.avif") : QStringLiteral("public.heic");
    }
    return {};
}

} // namespace

std::array<uchar, 4> Pixels::rgba(int x, int y) const
{
    const qsizetype at = (qsizetype(y) * width + x) * 4;
    return {uchar(bytes[at]), uchar(bytes[at + 1]), uchar(bytes[at + 2]), uchar(bytes[at + 3])};
}

void writePicture(const QImage& image, const QString& name, const QString& type, const PictureProperties& properties,
                  std::optional<QSize> size, const QString& folder, QList<PictureEntry>& list)
{
    const QString path = QDir(folder).filePath(name);
    const ToolKit::FileJobError failed(QStringLiteral("Couldn't write it as ") + type + u'.');
    auto picture = Platform::ImageBridge::fromQImage(image.convertToFormat(
        image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888));
    if (!picture)
        throw failed;
    try {
        VImage out = image.hasAlphaChannel() ? *picture : picture->extract_band(0, VImage::option()->set("n", 3));
        out = out.copy();
        if (properties.details) {
            setText(out, "exif-ifd0-Make", "SelfTestCam");
            setText(out, "exif-ifd0-Model", "ST-1");
            setText(out, "exif-ifd2-DateTimeOriginal", "2026:01:02 03:04:05");
            setText(out, "exif-ifd2-LensModel", "SelfTest 50mm");
            setPosition(out, 12.9716, 77.5946);
        }
        if (properties.position)
            setPosition(out, properties.position->first, properties.position->second);
        if (properties.orientation)
            out.set("orientation", *properties.orientation);
        // Without a quality the writer keeps its own default, as a file written without properties has.
        const auto lossy = [&properties] {
            vips::VOption* options = VImage::option();
            if (properties.quality)
                options->set("Q", int(std::lround(*properties.quality * 100)));
            return options;
        };
        const QByteArray file = QFile::encodeName(path);
        if (type == u"public.jpeg")
            out.jpegsave(file.constData(), lossy());
        else if (type == u"public.png")
            out.pngsave(file.constData());
        else if (type == u"public.tiff")
            out.tiffsave(file.constData());
        else if (type == u"com.compuserve.gif")
            out.gifsave(file.constData());
        else if (type == u"public.heic" && Platform::VipsRuntime::ensureHeif())
            out.heifsave(file.constData(), lossy()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC));
        else
            throw failed;
    } catch (const vips::VError&) {
        vips_error_clear();
        QFile::remove(path);
        throw failed;
    }
    const QSize listed = size.value_or(image.size());
    list.append({name, QUrl::fromLocalFile(path), listed.width(), listed.height()});
}

Fingerprint fingerprint(const QUrl& file)
{
    const QString path = file.toLocalFile();
    QFile reading(path);
    if (!reading.open(QIODevice::ReadOnly))
        throw ToolKit::FileJobError(QStringLiteral("Couldn't read ") + path);
    const QByteArray bytes = reading.readAll();
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw ToolKit::FileJobError(QStringLiteral("Couldn't read the details of ") + path);
    Fingerprint print;
    print.hash = Platform::Sha256::hex(Platform::Sha256::of(bytes));
    print.bytes = bytes.size();
    print.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return print;
}

QList<std::pair<QUrl, Fingerprint>> fingerprints(const QList<PictureEntry>& list)
{
    QList<std::pair<QUrl, Fingerprint>> prints;
    for (const PictureEntry& entry : list)
        prints.append({entry.url, fingerprint(entry.url)});
    return prints;
}

Pixels pixels(const QUrl& file)
{
    const auto stored = Platform::ImageLoad::stored(file.toLocalFile());
    const auto image = stored ? Platform::ImageBridge::toQImage(*stored) : std::nullopt;
    if (!image)
        throw ToolKit::FileJobError(QStringLiteral("Couldn't read this file as an image."));
    const QImage drawn = image->convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    Pixels made;
    made.width = drawn.width();
    made.height = drawn.height();
    made.bytes.reserve(qsizetype(made.width) * made.height * 4);
    for (int row = 0; row < drawn.height(); ++row)
        made.bytes.append(reinterpret_cast<const char*>(drawn.constScanLine(row)), qsizetype(made.width) * 4);
    return made;
}

Inspection inspect(const QUrl& file)
{
    const QString path = file.toLocalFile();
    const auto header = Platform::ImageLoad::header(path);
    if (!header)
        throw ToolKit::FileJobError(QStringLiteral("Couldn't read this file as an image."));
    Inspection seen;
    seen.width = header->width;
    seen.height = header->height;
    seen.orientation = header->orientation;
    // Its metadata, read as any picture of the user's is.
    if (const auto source = Platform::DescriptorSource::open(path)) {
        try {
            const VImage image = VImage::new_from_source(*source, "", VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
            seen.type = typeOfLoader(header->loader, image);
            char** names = vips_image_get_fields(const_cast<VipsImage*>(image.get_image()));
            for (char** each = names; each && *each; ++each) {
                if (QByteArray(*each).startsWith("exif-ifd3-GPS"))
                    seen.hasGPS = true;
            }
            g_strfreev(names);
            if (const QString make = field(image, "exif-ifd0-Make"); !make.isEmpty())
                seen.make = make;
            if (const QString date = field(image, "exif-ifd2-DateTimeOriginal"); !date.isEmpty())
                seen.dateTaken = date;
        } catch (const vips::VError&) {
            vips_error_clear();
        }
    }
    try {
        const Pixels decoded = pixels(file);
        seen.decoded = true;
        const qsizetype count = decoded.bytes.size();
        const qsizetype stride = count < 3988 ? 4 : std::max<qsizetype>(4, (count / 997) & ~qsizetype(3));
        int low = 255;
        int high = 0;
        for (qsizetype at = 0; at < count; at += stride) {
            const int value = uchar(decoded.bytes[at]);
            low = std::min(low, value);
            high = std::max(high, value);
        }
        seen.varied = high - low > 40;
    } catch (const ToolKit::FileJobError&) {
    }
    return seen;
}

qint64 fileSize(const QUrl& file)
{
    const QFileInfo info(file.toLocalFile());
    return info.exists() ? info.size() : -1;
}

QString resized(const QUrl& file, ResizeMode mode, qint64 value, ConvertSettings& settings)
{
    settings.resizeMode = mode;
    settings.resizePixels = value;
    settings.resizePercent = value;
    NameReserver reserver;
    const auto outcome = convert(file, settings, reserver);
    if (!outcome)
        throw ToolKit::FileJobError(outcome.error().message());
    const Inspection seen = inspect(outcome.value().outputURL);
    return QString::number(seen.width) + QStringLiteral("\u00D7") + QString::number(seen.height);
}

QString sampleText(const std::array<uchar, 4>& sample)
{
    return QStringLiteral("(r: %1, g: %2, b: %3, a: %4)").arg(sample[0]).arg(sample[1]).arg(sample[2]).arg(sample[3]);
}

bool isRed(const std::array<uchar, 4>& sample) { return sample[0] > 200 && sample[1] < 80 && sample[2] < 80; }

QString planText(int width, int height, const std::function<void(ConvertSettings&)>& adjust)
{
    ConvertSettings settings;
    if (adjust)
        adjust(settings);
    const PicturePlan plan = settings.plan(width, height);
    const auto size = [](int w, int h) { return QString::number(w) + QStringLiteral("\u00D7") + QString::number(h); };
    return QString::number(plan.crop.x()) + u',' + QString::number(plan.crop.y()) + u' '
         + size(plan.crop.width(), plan.crop.height()) + QStringLiteral(" \u2192 ") + size(plan.width, plan.height);
}

} // namespace Photrel::SelfTest
