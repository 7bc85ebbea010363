#include "Loopra/Views/EditorGeometry.h"

#include <algorithm>
#include <cmath>

namespace Loopra {

QRectF PreviewGeometry::videoRect(const QSizeF& bounds, const std::optional<QSizeF>& clipSize)
{
    const QSizeF room(std::max(0.0, bounds.width() - 2 * margin), std::max(0.0, bounds.height() - 2 * margin));
    QSizeF shape = clipSize && clipSize->width() > 0 && clipSize->height() > 0 ? *clipSize : QSizeF(16, 9);
    const double scale = std::min(room.width() / shape.width(), room.height() / shape.height());
    const QSizeF size(shape.width() * scale, shape.height() * scale);
    return QRectF(QPointF((bounds.width() - size.width()) / 2, (bounds.height() - size.height()) / 2), size);
}

QRectF CropGestures::drawn(const QPointF& anchor, const QPointF& pointer, std::optional<double> aspect,
                           const QSizeF& pictureSize)
{
    const QPointF end(std::clamp(pointer.x(), 0.0, 1.0), std::clamp(pointer.y(), 0.0, 1.0));
    double w = std::abs(end.x() - anchor.x());
    double h = std::abs(end.y() - anchor.y());
    if (aspect && *aspect > 0 && pictureSize.width() > 0 && pictureSize.height() > 0) {
        // The shape in unit coordinates: pixels are not square there.
        const double unitAspect = *aspect * pictureSize.height() / pictureSize.width();
        if (h > 0 && w / h > unitAspect)
            w = h * unitAspect;
        else
            h = w / unitAspect;
    }
    const double x = end.x() < anchor.x() ? anchor.x() - w : anchor.x();
    const double y = end.y() < anchor.y() ? anchor.y() - h : anchor.y();
    return QRectF(x, y, w, h);
}

QRectF CropGestures::moved(const QRectF& crop, const QPointF& step)
{
    const double x = std::clamp(crop.x() + step.x(), 0.0, std::max(0.0, 1 - crop.width()));
    const double y = std::clamp(crop.y() + step.y(), 0.0, std::max(0.0, 1 - crop.height()));
    return QRectF(x, y, crop.width(), crop.height());
}

bool CropGestures::keeps(const QRectF& crop, const QSizeF& pictureSize)
{
    return crop.width() * pictureSize.width() >= leastPixels && crop.height() * pictureSize.height() >= leastPixels;
}

TrimGeometry TrimGeometry::make(double width, double grip, std::optional<double> duration, const Selection& selection,
                                double playhead)
{
    TrimGeometry g;
    g.grip = grip;
    g.track = std::max(width - 2 * grip, 1.0);
    g.span = duration.value_or(1.0);
    if (!(g.span > 0.001))
        g.span = 0.001;
    g.startX = grip + g.track * (selection.start / g.span);
    g.endX = grip + g.track * (selection.end / g.span);
    const double p = playhead <= 0 ? 0 : std::min(playhead, g.span);
    g.playheadX = grip + g.track * (p / g.span);
    return g;
}

TrimHandle TrimGeometry::pick(double x) const
{
    const double toStart = std::abs(x - (startX - grip * 0.5));
    const double toEnd = std::abs(x - (endX + grip * 0.5));
    if (std::min(toStart, toEnd) <= grip * 0.9)
        return toStart > toEnd ? TrimHandle::end : TrimHandle::start;
    return TrimHandle::playhead;
}

double TrimGeometry::hold(TrimHandle handle, double x) const
{
    switch (handle) {
    case TrimHandle::start:
        return x - startX;
    case TrimHandle::end:
        return x - endX;
    case TrimHandle::playhead:
        break;
    }
    return 0;
}

} // namespace Loopra
