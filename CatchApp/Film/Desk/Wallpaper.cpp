/*
 * Builds the background in layers: an opaque diagonal gradient, two radial lights over it, then
 * two blurred ellipses. Each ellipse is drawn and blurred in a small image of its own and then
 * enlarged onto the picture, which keeps the wide blurs cheap. Sizes and positions are in desk
 * points, and only the images' sizes and the blur radius are converted to pixels.
 */
#include "CatchApp/Film/Desk/Wallpaper.h"

#include "CatchApp/Film/Desk/DeskInk.h"
#include "Platform/Drawing/Blur.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace CatchApp {
namespace {

// A filled ellipse, blurred, turned and placed, laid over the picture.
void wallpaperGlow(QPainter& painter, qreal scale, const QSizeF& size, const QColor& colour, qreal blur, qreal turn,
          const QPointF& centre)
{
    // Three blur radii of empty space on each side give the blur room to fade out before the
    // layer's edge, which would otherwise show as a straight cut.
    const qreal margin = 3 * blur;
    const QSize pixels(std::ceil((size.width() + 2 * margin) * scale), std::ceil((size.height() + 2 * margin) * scale));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is blurred and replaced.
        QPainter shape(&layer);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.scale(scale, scale);
        shape.setPen(Qt::NoPen);
        shape.setBrush(colour);
        shape.drawEllipse(QRectF(margin, margin, size.width(), size.height()));
    }
    // The radius is converted to the layer's pixels: 90 points at a density of 0.15 are 13.5
    // pixels.
    layer = Platform::Blur::gaussian(layer, blur * scale);
    painter.save();
    painter.translate(centre);
    painter.rotate(turn);
    // The rectangle is centred on the origin, so the turn is about the ellipse's own middle, and
    // it includes the margin so that the ellipse keeps its size.
    painter.drawImage(QRectF(-size.width() / 2 - margin, -size.height() / 2 - margin, size.width() + 2 * margin,
                             size.height() + 2 * margin),
                      layer);
    painter.restore();
}

} // namespace

QImage Wallpaper::picture(qreal scale)
{
    const qreal w = 1512;
    const qreal h = 982;
    QImage image(std::ceil(w * scale), std::ceil(h * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    const QRectF area(0, 0, w, h);

    QLinearGradient base(0, 0, w, h);
    base.setColorAt(0, DeskInk::rgb(0.05, 0.2, 0.19));
    base.setColorAt(0.5, DeskInk::rgb(0.11, 0.33, 0.29));
    base.setColorAt(1, DeskInk::rgb(0.55, 0.41, 0.22));
    painter.fillRect(area, base);

    QRadialGradient warm(QPointF(0.86 * w, 0.86 * h), 720);
    // The light fades to zero alpha at its radius, and the gradient holds that last colour further
    // out, so filling the whole area changes nothing beyond it.
    warm.setColorAt(0, DeskInk::rgb(0.98, 0.73, 0.4, 0.75));
    warm.setColorAt(1, DeskInk::rgb(0.98, 0.73, 0.4, 0));
    painter.fillRect(area, warm);
    QRadialGradient cool(QPointF(0.18 * w, 0.2 * h), 620);
    cool.setColorAt(0, DeskInk::rgb(0.32, 0.78, 0.66, 0.5));
    cool.setColorAt(1, DeskInk::rgb(0.32, 0.78, 0.66, 0));
    painter.fillRect(area, cool);

    // Blurred at a quarter of the density: a blur this wide has no detail to lose.
    const qreal soft = scale / 4;
    wallpaperGlow(painter, soft, QSizeF(1400, 520), DeskInk::rgb(0.04, 0.14, 0.13, 0.55), 90, 0,
         QPointF(w / 2 - 260, h / 2 + 380));
    wallpaperGlow(painter, soft, QSizeF(900, 300), DeskInk::rgb(1, 0.86, 0.6, 0.3), 80, -18, QPointF(w / 2 + 380, h / 2 - 120));
    return image;
}

} // namespace CatchApp
