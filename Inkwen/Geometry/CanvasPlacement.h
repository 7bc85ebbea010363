#pragma once

#include <QList>
#include <QPointF>
#include <QSize>
#include <QSizeF>

namespace Inkwen {

// Where the picture sits in the canvas: a picture pixel p shows at
// origin + scale × p (view points, y downwards).
struct CanvasTransform {
    double scale = 1;
    double originX = 0;
    double originY = 0;

    QPointF toView(const QPointF& picturePoint) const;
    QPointF toPicture(const QPointF& viewPoint) const;
};

// The picture's placement for a zoom (1 shows one picture point per view
// point), scrolled so that its edge stays at least 24 points inside the
// canvas; a picture that fits is centred.
struct CanvasPlacement {
    static constexpr double margin = 24;

    // Ascending, 10 % to 800 %.
    static const QList<double>& zoomSteps();

    static double scale(double zoom, double unit);
    static CanvasTransform transform(double zoom, double unit, const QSize& picture, const QSizeF& viewport,
                                     const QPointF& center);
    static QPointF clampedCenter(const QPointF& center, const QSize& picture, double scale, const QSizeF& viewport);
    // The zoom that shows the whole picture, at most 1.
    static double fitZoom(const QSize& picture, double unit, const QSizeF& viewport);
    static double zoomStepAbove(double zoom);
    static double zoomStepBelow(double zoom);
};

} // namespace Inkwen
