#include "Loopra/Views/EditorGeometry.h"

#include "Loopra/Model/ClipModel.h"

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

QPointF CropGestures::unit(const QPointF& point, const QSizeF& overlay)
{
    const double sx = overlay.width() <= 1 ? 1 : overlay.width();
    const double sy = overlay.height() <= 1 ? 1 : overlay.height();
    return QPointF(point.x() / sx, point.y() / sy);
}

QRectF CropGestures::onScreen(const QRectF& crop, const QSizeF& overlay)
{
    return QRectF(crop.x() * overlay.width(), crop.y() * overlay.height(), overlay.width() * crop.width(),
                  overlay.height() * crop.height());
}

CropGestures::Drag CropGestures::begin(const QRectF& crop, const QPointF& start, const QSizeF& overlay)
{
    if (ClipModel::isWholeFrame(crop))
        return Drag{Kind::draw, unit(start, overlay), QRectF()};
    const QRectF shown = onScreen(crop, overlay);
    const QPointF corners[] = {shown.topLeft(), QPointF(shown.right(), shown.top()),
                               QPointF(shown.left(), shown.bottom()), shown.bottomRight()};
    const QPointF opposite[] = {crop.bottomRight(), QPointF(crop.left(), crop.bottom()),
                                QPointF(crop.right(), crop.top()), crop.topLeft()};
    for (int i = 0; i < 4; ++i) {
        const QPointF d = start - corners[i];
        if (std::hypot(d.x(), d.y()) < cornerReach)
            return Drag{Kind::resize, opposite[i], QRectF()};
    }
    if (shown.contains(start))
        return Drag{Kind::move, QPointF(), crop};
    return Drag{Kind::draw, unit(start, overlay), QRectF()};
}

QRectF CropGestures::follow(const Drag& drag, const QPointF& location, const QPointF& translation,
                            const QSizeF& overlay, std::optional<double> aspect, const QSizeF& picturePixels)
{
    if (drag.kind == Kind::move)
        return moved(drag.original, unit(translation, overlay));
    return drawn(drag.anchor, unit(location, overlay), aspect, picturePixels);
}

QRectF CropGestures::drawn(const QPointF& anchor, const QPointF& pointer, std::optional<double> aspect,
                           const QSizeF& pictureSize)
{
    const QPointF p(std::clamp(pointer.x(), 0.0, 1.0), std::clamp(pointer.y(), 0.0, 1.0));
    const double W = pictureSize.width();
    const double H = pictureSize.height();
    if (!aspect || !(*aspect > 0) || !(W > 0) || !(H > 0))
        return QRectF(std::min(p.x(), anchor.x()), std::min(p.y(), anchor.y()), std::abs(p.x() - anchor.x()),
                      std::abs(p.y() - anchor.y()));
    const double r = *aspect;
    const double dx = std::abs(p.x() - anchor.x()) * W;
    const double dy = std::abs(p.y() - anchor.y()) * H;
    // The shape that just covers the pointer on both axes.
    double pw = dx;
    double ph = dx / r;
    if (dy > dx / r) {
        pw = r * dy;
        ph = dy;
    }
    const bool right = p.x() >= anchor.x();
    const bool down = p.y() >= anchor.y();
    const double across = right ? (1 - anchor.x()) * W : anchor.x() * W;
    const double below = down ? (1 - anchor.y()) * H : anchor.y() * H;
    const double s = std::min({1.0, across / std::max(pw, 0.001), below / std::max(ph, 0.001)});
    const double w = pw * s / W;
    const double h = ph * s / H;
    return QRectF(right ? anchor.x() : anchor.x() - w, down ? anchor.y() : anchor.y() - h, w, h);
}

QRectF CropGestures::moved(const QRectF& crop, const QPointF& step)
{
    const double x = std::min(std::max(crop.x() + step.x(), 0.0), 1 - crop.width());
    const double y = std::min(std::max(crop.y() + step.y(), 0.0), 1 - crop.height());
    return QRectF(x, y, crop.width(), crop.height());
}

bool CropGestures::keeps(const QRectF& crop, const QRectF& cropPixels)
{
    return crop.width() > 0 && crop.height() > 0 && cropPixels.width() >= leastPixels
           && cropPixels.height() >= leastPixels;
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
