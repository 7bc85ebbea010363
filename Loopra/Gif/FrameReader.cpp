#include "Loopra/Gif/FrameReader.h"

#include "Platform/Media/VideoFrameReader.h"

#include <QImage>

#include <cmath>
#include <limits>

namespace Loopra {

namespace {

QByteArray packed(const QImage& image)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    return bytes;
}

} // namespace

FrameReader::~FrameReader() = default;

QString FrameReader::surfaceError(int width, int height)
{
    return QStringLiteral("Couldn't make a %1 \u00D7 %2 drawing surface.").arg(width).arg(height);
}

QRectF FrameReader::drawRect(const QSizeF& picture, int width, int height, const QRectF& crop)
{
    const double sx = width / crop.width();
    const double sy = height / crop.height();
    return QRectF(-sx * crop.x(), -(picture.height() - (crop.y() + crop.height())) * sy, sx * picture.width(),
                  sy * picture.height());
}

QSize FrameReader::maximumSize(const QSizeF& picture, int width, int height, const QRectF& crop)
{
    return QSize(int(std::ceil(width / crop.width() * picture.width())),
                 int(std::ceil(height / crop.height() * picture.height())));
}

VideoResult<std::shared_ptr<FrameReader>> FrameReader::open(const Clip& clip, int width, int height,
                                                            const QRectF& crop)
{
    // The frame buffer is made once up front, so a size the machine cannot
    // hold fails here and not halfway through a reading.
    const bool sizeOk = width >= 1 && height >= 1 && qint64(width) * height <= std::numeric_limits<int>::max() / 4;
    if (!sizeOk || !(crop.width() > 0) || !(crop.height() > 0) ||
        QImage(width, height, QImage::Format_RGBX8888).isNull())
        return ClipError::encoder(surfaceError(width, height));

    std::shared_ptr<FrameReader> reader(new FrameReader);
    reader->m_width = width;
    reader->m_height = height;
    reader->m_crop = crop;
    reader->m_drawRect = drawRect(clip.orientedSize, width, height, crop);
    reader->m_maximumSize = maximumSize(clip.orientedSize, width, height, crop);

    QString error;
    reader->m_reader = Platform::VideoFrameReader::open(clip.path(), &error);
    if (!reader->m_reader)
        return ClipError::noVideo();
    return reader;
}

std::optional<VideoFailure> FrameReader::read(const QList<double>& times, const Each& each,
                                              const std::atomic_bool* cancel)
{
    std::optional<VideoFailure> failure;
    const QSize size(m_width, m_height);
    const auto end = m_reader->read(
        times, m_crop, size,
        [&](int index, std::optional<QImage> picture) {
            Frame frame;
            if (picture) {
                // Rows of RGBX are whole 4-byte words, so the picture's bytes
                // are already the packed frame.
                const QImage& image = *picture;
                if (!image.isNull() && image.format() == QImage::Format_RGBX8888 && image.size() == size &&
                    image.bytesPerLine() == qsizetype(m_width) * 4)
                    frame = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
                else if (!image.isNull())
                    frame = packed(image.convertToFormat(QImage::Format_RGBX8888).scaled(size));  // never expected
                else
                    frame = QByteArray();
            }
            failure = each(index, std::move(frame));
            return !failure;
        },
        cancel);
    if (failure)
        return failure;
    if (end == Platform::VideoFrameReader::ReadEnd::cancelled)
        return VideoFailure::cancelled();
    return std::nullopt;
}

} // namespace Loopra
