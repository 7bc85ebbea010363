#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <memory>

namespace Platform {

// An off-screen picture of one region, drawn in the same coordinates as the
// painter it will be laid onto and at that painter's pixel density, so a
// group of drawings can be blurred, shadowed or faded as one before it is
// put in place. The region is widened to whole device pixels so that laying
// it down again does not resample it.
class Layer {
public:
    // A clear layer over the region at the given pixel density.
    Layer(const QRectF& region, qreal scale);
    // A layer at the density of the painter's device.
    Layer(const QRectF& region, const QPainter& onto);
    // A layer that starts from a picture made for the same region and density
    // (the image of an earlier layer), to be drawn on further.
    Layer(const QRectF& region, qreal scale, const QImage& start);

    // Draws into the layer; the painter is antialiased and translated so the
    // region's own coordinates land in place.
    QPainter& painter() { return *m_painter; }
    // Finishes drawing; the image is complete afterwards.
    void end() const;

    const QRectF& region() const { return m_region; }
    qreal scale() const { return m_scale; }
    // The layer's pixels: the region at the layer's density, the picture
    // itself at a pixel ratio of 1.
    const QImage& image() const { return m_image; }
    // Replaces the picture, say by a blurred copy of itself; same size.
    void setImage(const QImage& image);

    // Lays the finished layer onto a painter at its region.
    void drawOnto(QPainter& painter, qreal opacity = 1) const;

    // The density of a painter's device (1 for a device without one).
    static qreal scaleOf(const QPainter& painter);
    // A region widened to whole pixels at a density.
    static QRectF aligned(const QRectF& region, qreal scale);

private:
    QRectF m_region;
    qreal m_scale = 1;
    QImage m_image;
    mutable std::unique_ptr<QPainter> m_painter;
};

} // namespace Platform
