#include "ToolKit/Design/Surfaces/FrostShadow.h"

#include "Platform/Drawing/ContinuousCorners.h"

#include <QCache>
#include <QMutex>
#include <QPainter>

#include <array>
#include <cmath>
#include <vector>

namespace ToolKit {
namespace {

// Box widths whose three passes come closest to a Gaussian of deviation sigma.
std::array<int, 3> boxesFor(qreal sigma)
{
    const qreal ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m = std::round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i)
        sizes[i] = i < m ? lower : upper;
    return sizes;
}

// One box pass along a line of `count` samples `stride` apart.
void boxLine(uchar* data, int count, int stride, int half, std::vector<int>& line)
{
    line.resize(count);
    for (int i = 0; i < count; ++i)
        line[i] = data[i * stride];
    const int width = 2 * half + 1;
    int sum = 0;
    for (int i = -half - 1; i < half; ++i)
        sum += (i >= 0 && i < count) ? line[i] : 0;
    for (int i = 0; i < count; ++i) {
        const int in = i + half;
        const int out = i - half - 1;
        sum += (in < count ? line[in] : 0) - (out >= 0 ? line[out] : 0);
        data[i * stride] = static_cast<uchar>((sum + width / 2) / width);
    }
}

QMutex cacheLock;
QCache<QString, QImage> cache(64 * 1024 * 1024);

} // namespace

qreal FrostShadow::reach(qreal radius)
{
    return std::ceil(std::max<qreal>(radius, 0) * 1.5) + 1;
}

void FrostShadow::blur(QImage& alpha, qreal sigma)
{
    if (sigma < 0.5 || alpha.isNull())
        return;
    const auto boxes = boxesFor(sigma);
    std::vector<int> line;
    const int w = alpha.width();
    const int h = alpha.height();
    const int stride = static_cast<int>(alpha.bytesPerLine());
    uchar* bits = alpha.bits();
    for (const int box : boxes) {
        const int half = (box - 1) / 2;
        for (int y = 0; y < h; ++y)
            boxLine(bits + y * stride, w, 1, half, line);
        for (int x = 0; x < w; ++x)
            boxLine(bits + x, h, stride, half, line);
    }
}

QImage FrostShadow::mask(QSizeF size, qreal cornerRadius, qreal radius, qreal pixelRatio)
{
    const QString key = QStringLiteral("%1x%2 c%3 r%4 @%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
                            .arg(radius)
                            .arg(pixelRatio);
    {
        const QMutexLocker locker(&cacheLock);
        if (const QImage* found = cache.object(key))
            return *found;
    }
    const qreal margin = reach(radius);
    const QSize pixels((QSizeF(size.width() + 2 * margin, size.height() + 2 * margin) * pixelRatio).toSize());
    QImage image(pixels, QImage::Format_Alpha8);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(pixelRatio, pixelRatio);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const QRectF shape(QPointF(margin, margin), size);
        painter.drawPath(cornerRadius < 0 ? Platform::ContinuousCorners::pill(shape)
                                          : Platform::ContinuousCorners::path(shape, cornerRadius));
    }
    blur(image, radius / 2 * pixelRatio);
    // An alpha-only picture converts to black at that alpha.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    const QMutexLocker locker(&cacheLock);
    cache.insert(key, new QImage(image), static_cast<int>(image.sizeInBytes()));
    return image;
}

void FrostShadow::rounded(QPainter& painter, const QRectF& rect, qreal cornerRadius, qreal opacity, qreal radius,
                          QPointF offset)
{
    if (opacity <= 0 || rect.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage shadow = mask(rect.size(), cornerRadius, radius, ratio);
    const qreal margin = reach(radius);
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(rect.topLeft() + offset - QPointF(margin, margin), shadow);
    painter.restore();
}

void FrostShadow::pill(QPainter& painter, const QRectF& rect, qreal opacity, qreal radius, QPointF offset)
{
    rounded(painter, rect, -1, opacity, radius, offset);
}

} // namespace ToolKit
