#include "Inkwen/Geometry/CanvasPlacement.h"

#include <algorithm>

namespace Inkwen {

QPointF CanvasTransform::toView(const QPointF& p) const { return {originX + scale * p.x(), originY + scale * p.y()}; }

QPointF CanvasTransform::toPicture(const QPointF& v) const
{
    const double s = std::max(scale, 0.0001);
    return {(v.x() - originX) / s, (v.y() - originY) / s};
}

const QList<double>& CanvasPlacement::zoomSteps()
{
    static const QList<double> steps{0.1, 0.25, 0.33, 0.5, 0.67, 1, 1.5, 2, 3, 4, 6, 8};
    return steps;
}

double CanvasPlacement::scale(double zoom, double unit) { return unit > 1 ? zoom / unit : zoom; }

QPointF CanvasPlacement::clampedCenter(const QPointF& center, const QSize& picture, double scale, const QSizeF& viewport)
{
    const double s = std::max(scale, 0.0001);
    const auto axis = [s](double c, double extent, double view) {
        const double m = (view / 2 - margin) / s;
        if (m > 0 && 2 * m < extent)
            return std::min(extent - m, std::max(c, m));
        return extent / 2;
    };
    return {axis(center.x(), picture.width(), viewport.width()), axis(center.y(), picture.height(), viewport.height())};
}

CanvasTransform CanvasPlacement::transform(double zoom, double unit, const QSize& picture, const QSizeF& viewport,
                                           const QPointF& center)
{
    const double s = scale(zoom, unit);
    const QPointF c = clampedCenter(center, picture, s, viewport);
    return {s, viewport.width() / 2 - s * c.x(), viewport.height() / 2 - s * c.y()};
}

double CanvasPlacement::fitZoom(const QSize& picture, double unit, const QSizeF& viewport)
{
    const double W = picture.width(), H = picture.height();
    if (!(W > 0) || !(H > 0) || !(unit > 0) || !(viewport.width() > 2 * margin && viewport.height() > 2 * margin))
        return 1;
    const double zoom = std::min((viewport.width() - 2 * margin) / (W / unit), (viewport.height() - 2 * margin) / (H / unit));
    return std::min(std::max(zoom, 0.02), 1.0);
}

double CanvasPlacement::zoomStepAbove(double zoom)
{
    for (double step : zoomSteps())
        if (step > zoom * 1.001)
            return step;
    return 8;
}

double CanvasPlacement::zoomStepBelow(double zoom)
{
    const auto& steps = zoomSteps();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (*it < zoom * 0.999)
            return *it;
    return 0.1;
}

} // namespace Inkwen
