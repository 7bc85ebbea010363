/*
 * Builds pictures from decoded files or bytes. Both routes hand the pixel limit to the platform
 * decoder and meet in one helper, which normalises the pixels, derives the unit and takes an id.
 * That id stands for the pixels in comparisons, so changed pixels need a new one.
 */
#include "Inkwen/Picture/Picture.h"

#include "Platform/Image/UprightDecode.h"

#include <QColorSpace>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace Inkwen {
namespace {

std::optional<Picture> made(const std::optional<Platform::UprightPicture>& decoded)
{
    if (!decoded)
        return std::nullopt;
    const auto image = Picture::normalizedImage(decoded->image);
    if (!image)
        return std::nullopt;
    // The id is taken after both checks, so a failed decode uses none up.
    return Picture{Picture::nextID(), *image, Picture::unitFor(decoded->dpi), !decoded->hasAlpha};
}

} // namespace

QString Picture::summary() const
{
    QString text = QStringLiteral("%1 × %2 px").arg(image.width()).arg(image.height());
    if (unit > 1)
        text += QStringLiteral(" @%1×").arg(qint64(std::round(unit)));
    return text;
}

qint64 Picture::nextID()
{
    // The one counter of the process: ids are never reused, on any thread.
    static std::atomic<qint64> counter{0};
    return ++counter;
}

std::optional<QImage> Picture::normalizedImage(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    QImage result;
    if (image.format() == format) {
        result = image;
    } else {
        result = QImage(image.size(), format);
        if (result.isNull())
            return std::nullopt;
        result.fill(Qt::transparent);
        QPainter painter(&result);
        // Source mode copies colour and alpha as they are instead of blending them with what is
        // below.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, image);
    }
    // Tags the colour space without converting any pixel value.
    result.setColorSpace(QColorSpace::SRgb);
    return result;
}

double Picture::unitFor(double dpi)
{
    // 144 dpi gives 2, 96 gives 1.33 and so 1, 300 gives 4 and is held to 3. Zero dpi is raised to
    // 1, and a value that is not finite becomes 1 before the clamp.
    const double unit = std::round(dpi / 72);
    return std::clamp(std::isfinite(unit) ? unit : 1.0, 1.0, 3.0);
}

bool Picture::withinLimit(qint64 width, qint64 height) { return width > 0 && height > 0 && width * height <= pixelLimit; }

std::optional<Picture> Picture::fromFile(const QString& path) { return made(Platform::UprightDecode::file(path, pixelLimit)); }

std::optional<Picture> Picture::fromData(const QByteArray& bytes)
{
    return made(Platform::UprightDecode::data(bytes, pixelLimit));
}

} // namespace Inkwen
