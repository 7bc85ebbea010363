#pragma once

#include "Inkwen/Geometry/Handle.h"
#include "Inkwen/Model/MarkKind.h"
#include "Inkwen/Model/MarkStyle.h"
#include "Platform/Drawing/PaintedText.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>
#include <utility>

class QPainter;

namespace Inkwen {

class PatchCache;
struct Picture;

// Who a mark is drawn for. Exported pictures replace a hidden region's pixels
// outright; on screen the patch is laid over what is drawn beneath it, so a
// picture with see-through parts shows no holes.
enum class DrawTarget { exported, screen };

// One arrow, line, box, ellipse, highlighter band, pen stroke, text, numbered
// step or hidden region on a picture. Points and sizes are picture pixels,
// origin top left, y downwards.
struct Mark {
    qint64 id = 0;
    MarkKind kind = MarkKind::arrow;
    MarkStyle style;
    QList<QPointF> points;
    QString text;
    double size = 0;   // text: font size; step: disc radius; else 0
    qint64 order = 0;  // steps: numbering order

    // Exact: a mark moved by a hair is another mark.
    bool operator==(const Mark& other) const;

    // The normalised rectangle of the first two points; zero with fewer.
    QRectF rect() const;
    // Stroke width in pixels.
    double lineWidth(double unit) const;

    // Geometry (MarkGeometry.cpp).
    QRectF bounds() const;
    QRectF paintBounds(double unit) const;
    std::optional<QPointF> firstPoint() const;
    QList<std::pair<Handle, QPointF>> handles(double minSide) const;
    std::optional<Handle> handle(const QPointF& point, double reach) const;
    bool hits(const QPointF& point, double unit, double reach) const;
    Mark resized(Handle handle, const QPointF& pointer, bool shift, const QSize& picture, double unit) const;
    Mark pixelSnapped(const QSize& picture, double unit) const;
    Mark offset(double dx, double dy) const;
    Mark moved(double dx, double dy, const QSize& picture, double unit) const;
    std::pair<double, double> sizeLimits(double unit) const;
    // Whether a mark just drawn or resized is too small to keep.
    bool isTooSmall(double reach) const;

    // Drawing (MarkDrawing.cpp): the painter's coordinates are picture
    // pixels. stepNumber is what a step shows (0 for other kinds). Leaves the
    // painter's state as it found it.
    void draw(QPainter& painter, int stepNumber, const Picture& picture, PatchCache& patches, double unit,
              DrawTarget target) const;
    // The words draw() lays (a text's lines, a step's number), in picture
    // pixels, their fonts for a device of the given dots per inch.
    QList<Platform::PaintedText> texts(int stepNumber, double dpi) const;
};

} // namespace Inkwen
