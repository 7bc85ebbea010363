#include "Platform/Image/Vips.h"

#include "CatchApp/Samples/SamplePhoto.h"

#include "Platform/Files/Paths.h"
#include "Platform/Image/VipsRuntime.h"

#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace CatchApp {
namespace {

// The pictures are described with the origin at the bottom left and y up;
// the painter is turned once so the numbers can stay as they are.
void flipToYUp(QPainter& painter, int height)
{
    painter.translate(0, height);
    painter.scale(1, -1);
}

QColor rgb(double r, double g, double b, double a = 1.0) { return QColor::fromRgbF(r, g, b, a); }

bool canWriteHeic()
{
    return Platform::VipsRuntime::ensureHeif() && vips_type_find("VipsOperation", "heifsave_buffer") != 0;
}

// Encodes through libvips: HEIC when it can, else the fallback format.
bool save(const QImage& image, const QString& path, bool heic, const char* fallbackSuffix, int quality)
{
    if (!Platform::VipsRuntime::ensureStarted())
        return false;
    const QImage rgb888 = image.convertToFormat(QImage::Format_RGB888);
    try {
        vips::VImage picture = vips::VImage::new_from_memory(const_cast<uchar*>(rgb888.constBits()),
                                                             static_cast<size_t>(rgb888.sizeInBytes()),
                                                             rgb888.width(), rgb888.height(), 3, VIPS_FORMAT_UCHAR);
        // Rows of a QImage are padded to 4 bytes; 2400 * 3 already is, but copy to be safe.
        picture = picture.copy_memory();
        void* buffer = nullptr;
        size_t length = 0;
        const char* suffix = heic ? ".heic" : fallbackSuffix;
        picture.write_to_buffer(suffix, &buffer, &length, vips::VImage::option()->set("Q", quality));
        QFile file(path);
        const bool written = file.open(QIODevice::WriteOnly) &&
                             file.write(static_cast<const char*>(buffer), static_cast<qint64>(length)) ==
                                 static_cast<qint64>(length);
        g_free(buffer);
        return written && file.flush();
    } catch (const vips::VError&) {
        return false;
    }
}

} // namespace

QImage SamplePhoto::paintTryOut()
{
    QImage image(2400, 1600, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    flipToYUp(painter, image.height());
    QLinearGradient sky(0, 1600, 0, 0);
    sky.setColorAt(0, rgb(0.98, 0.62, 0.36));
    sky.setColorAt(0.55, rgb(0.85, 0.33, 0.42));
    sky.setColorAt(1, rgb(0.22, 0.18, 0.38));
    painter.fillRect(QRectF(0, 0, 2400, 1600), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(1, 0.88, 0.6));
    painter.drawEllipse(QRectF(1500, 620, 380, 380));
    painter.fillRect(QRectF(0, 0, 2400, 520), rgb(0.12, 0.1, 0.2));
    return image;
}

QImage SamplePhoto::paintLarge()
{
    QImage image(2400, 1800, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        flipToYUp(painter, image.height());
        QLinearGradient sky(0, 1800, 0, 0);
        sky.setColorAt(0, rgb(0.97, 0.69, 0.41));
        sky.setColorAt(0.5, rgb(0.88, 0.42, 0.35));
        sky.setColorAt(1, rgb(0.29, 0.18, 0.31));
        painter.fillRect(QRectF(0, 0, 2400, 1800), sky);
        painter.setPen(Qt::NoPen);
        painter.setBrush(rgb(1, 0.92, 0.7, 0.95));
        painter.drawEllipse(QRectF(1542, 738, 468, 468));
        painter.fillRect(QRectF(0, 0, 2400, 504), rgb(0.23, 0.17, 0.27));
        const QColor figure = rgb(0.13, 0.11, 0.16);
        painter.setBrush(figure);
        painter.drawEllipse(QRectF(876, 855, 408, 486));
        painter.fillRect(QRectF(996, 720, 192, 180), figure);
        QPainterPath shoulders(QPointF(480, 0));
        shoulders.cubicTo(QPointF(528, 540), QPointF(768, 720), QPointF(1080, 747));
        shoulders.cubicTo(QPointF(1392, 720), QPointF(1632, 540), QPointF(1680, 0));
        shoulders.closeSubpath();
        shoulders.setFillRule(Qt::WindingFill);
        painter.drawPath(shoulders);
    }
    // Colourless film grain from a fixed generator, so every run is the same.
    // Rows are numbered from the bottom, as the picture is described.
    quint64 state = 8257;
    for (int row = 0; row < 1800; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(image.height() - 1 - row));
        for (int x = 0; x < 2400; ++x) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const int noise = static_cast<int>(state >> 59) - 16;
            const QRgb pixel = line[x];
            line[x] = qRgb(qBound(0, qRed(pixel) + noise, 255), qBound(0, qGreen(pixel) + noise, 255),
                           qBound(0, qBlue(pixel) + noise, 255));
        }
    }
    return image;
}

std::optional<QUrl> SamplePhoto::tryOut()
{
    const QDir folder(QDir(Platform::Paths::dataHome()).filePath(QStringLiteral("Kesp/Try")));
    const QString heic = folder.filePath(QStringLiteral("Sunset.heic"));
    if (QFileInfo::exists(heic))
        return QUrl::fromLocalFile(heic);
    QDir().mkpath(folder.path());
    const bool useHeic = canWriteHeic();
    const QString path = useHeic ? heic : folder.filePath(QStringLiteral("Sunset.png"));
    if (!save(paintTryOut(), path, useHeic, ".png", 90))
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

bool SamplePhoto::write(const QUrl& to)
{
    // JPEG even where HEIC could be written: the software HEVC encoder takes
    // tens of seconds over the film grain, and the picture only has to look right.
    return save(paintLarge(), to.toLocalFile(), false, ".jpg", 95);
}

} // namespace CatchApp
