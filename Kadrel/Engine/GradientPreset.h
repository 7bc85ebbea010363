#pragma once

#include "Kadrel/Engine/RGBA.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace Kadrel {

// One of the framer's built-in backgrounds: a linear gradient at an angle, or
// a "mesh" of soft radial blobs over a base colour.
struct GradientPreset {
    enum class Kind { linear, mesh };

    // A blob's centre as fractions of the rectangle's width and height from
    // its top-left corner, its radius as a fraction of the diagonal. The
    // colour's opacity is not used.
    struct Blob {
        double x = 0;
        double y = 0;
        double radius = 0;
        RGBA color;
    };

    QString id;    // lower case; what the settings store
    QString name;  // shown to the user
    Kind kind = Kind::linear;
    double angle = 0;       // linear: degrees, from the x axis toward y (down)
    QList<RGBA> stops;      // linear: spread evenly
    RGBA base;              // mesh
    QList<Blob> blobs;      // mesh, painted in order

    // The twelve presets, in the order the swatches show them.
    static const QList<GradientPreset>& all();
    // The preset with exactly this id, else the first ("sunset").
    static const GradientPreset& named(const QString& id);
    // Whether some preset has exactly this id.
    static bool exists(const QString& id);

    // Draws the preset over the rectangle, clipped to it; the painter's state
    // is left as it was found. The painter's y axis points down.
    void draw(QPainter& painter, const QRectF& rect) const;

    // 132 x 84 swatch pictures by id, made once on first use from any thread.
    static const QHash<QString, QImage>& thumbnails();
    static constexpr int thumbnailWidth = 132;
    static constexpr int thumbnailHeight = 84;
};

} // namespace Kadrel
