#include "Photrel/Jobs/PictureKind.h"

#include "ToolKit/Jobs/FileJobPlace.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/ImagePixels.h"

#include <QFileInfo>

namespace Photrel {
namespace {

constexpr int kTransparencySide = 160;
constexpr double kOpaqueEnough = 250.0;

} // namespace

bool isTransparent(const QUrl& file)
{
    const QString path = file.toLocalFile();
    const auto header = Platform::ImageLoad::header(path);
    if (!header || !header->hasAlpha)
        return false;
    const auto small = Platform::ImageLoad::upright(path, kTransparencySide);
    if (!small)
        return false;
    // Compared on 8-bit values, also for 16-bit pictures.
    const auto eight = Platform::ImagePixels::srgb8(*small);
    if (!eight || !eight->has_alpha())
        return false;
    try {
        return eight->extract_band(eight->bands() - 1).min() < kOpaqueEnough;
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    }
}

OutputFormat formatKeeping(const QUrl& file) { return formatKeeping(file, OutputFormats::writable()); }

OutputFormat formatKeeping(const QUrl& file, const QList<OutputFormat>& writable)
{
    const QString extension = ToolKit::FileJobPlace::extension(file);
    if (extension == u"png")
        return OutputFormat::png;
    if (extension == u"heic" || extension == u"heif")
        return writable.contains(OutputFormat::heic) ? OutputFormat::heic : OutputFormat::jpeg;
    return isTransparent(file) ? OutputFormat::png : OutputFormat::jpeg;
}

QString kindLabel(const QUrl& file)
{
    const QString extension = ToolKit::FileJobPlace::splitName(QFileInfo(file.toLocalFile()).fileName()).second;
    if (extension.isEmpty())
        return QStringLiteral("Picture");
    const QString upper = extension.toUpper();
    return upper == u"JPEG" ? QStringLiteral("JPG") : upper;
}

} // namespace Photrel
