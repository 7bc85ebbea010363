#pragma once

#include "Loopra/Model/ExportFormat.h"
#include "Loopra/Video/Selection.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace Loopra {

// Where the picture sits in the preview: aspect-fit inside the bounds less a
// margin, centred; a 16:9 shape without a clip.
struct PreviewGeometry {
    static constexpr double margin = 14;
    static QRectF videoRect(const QSizeF& bounds, const std::optional<QSizeF>& clipSize);
};

// The crop overlay's gestures. Points are the overlay's own (0, 0 at the
// picture's top-left corner); crops are unit rectangles of the picture.
struct CropGestures {
    // The smallest crop kept, in pixels of the picture; a smaller one is undone.
    static constexpr double leastPixels = 16;
    // A press this close to a corner of the crop resizes from it.
    static constexpr double cornerReach = 16;
    // The pointer moves this far before a drag begins.
    static constexpr double dragThreshold = 3;

    enum class Kind { draw, resize, move };
    struct Drag {
        Kind kind = Kind::draw;
        QPointF anchor;   // draw: where it began; resize: the fixed corner (unit)
        QRectF original;  // move: the crop when it began
    };

    // Point to unit, dividing by 1 for an overlay side of 1 point or less.
    static QPointF unit(const QPointF& point, const QSizeF& overlay);
    // The crop in overlay points.
    static QRectF onScreen(const QRectF& crop, const QSizeF& overlay);
    // What a drag starting at `start` does: on the whole frame it draws; else
    // a corner within reach (top-left, top-right, bottom-left, bottom-right
    // first) resizes from the opposite one, inside the crop it moves, and
    // anywhere else it draws a new crop.
    static Drag begin(const QRectF& crop, const QPointF& start, const QSizeF& overlay);
    // The crop for the drag with the pointer at `location`, `translation`
    // from where it began.
    static QRectF follow(const Drag& drag, const QPointF& location, const QPointF& translation, const QSizeF& overlay,
                         std::optional<double> aspect, const QSizeF& picturePixels);
    // A rectangle from the anchor to the pointer (unit, each side kept inside
    // the picture). With an aspect (width over height, in pixels) the
    // rectangle of that shape that just covers the pointer, scaled down to
    // the room left from the anchor.
    static QRectF drawn(const QPointF& anchor, const QPointF& pointer, std::optional<double> aspect,
                        const QSizeF& pictureSize);
    // The crop moved by a step, stopping at the picture's edges with its size kept.
    static QRectF moved(const QRectF& crop, const QPointF& step);
    // Whether a drag's crop is kept: not empty, and at least 16 pixels each way.
    static bool keeps(const QRectF& crop, const QRectF& cropPixels);
    // The size label shows only in a crop more than 90 × 40 points.
    static bool showsSizeLabel(const QSizeF& cropOnScreen) { return cropOnScreen.width() > 90 && cropOnScreen.height() > 40; }
};

// The trim bar's time axis and its press rule.
struct TrimGeometry {
    static constexpr double height = 54;
    double grip = 14;
    double track = 1;
    double span = 1;
    double startX = 0;
    double endX = 0;
    double playheadX = 0;

    static TrimGeometry make(double width, double grip, std::optional<double> duration, const Selection& selection,
                             double playhead);
    // What a press at x takes: a handle within 0.9 × grip of its centre
    // (the start on a tie), else the playhead.
    TrimHandle pick(double x) const;
    // The distance from the taken thing's edge to the press.
    double hold(TrimHandle handle, double x) const;
    // The time under x for a drag holding `hold`.
    double timeAt(double x, double hold) const { return span * ((x - hold - grip) / track); }
};

} // namespace Loopra
