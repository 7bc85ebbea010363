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

// The crop overlay's gestures, in unit coordinates of the picture.
struct CropGestures {
    // The smallest crop kept, in pixels of the picture; a smaller one is undone.
    static constexpr double leastPixels = 16;
    // A rectangle drawn from the anchor to the pointer, kept inside the
    // picture; with an aspect (width over height, in pixels) the largest
    // rectangle of that shape within the drawn one, grown from the anchor.
    static QRectF drawn(const QPointF& anchor, const QPointF& pointer, std::optional<double> aspect,
                        const QSizeF& pictureSize);
    // The crop moved by a step, stopping at the picture's edges with its size kept.
    static QRectF moved(const QRectF& crop, const QPointF& step);
    // Whether a crop is big enough to keep.
    static bool keeps(const QRectF& crop, const QSizeF& pictureSize);
    // The size label shows only in a crop at least 91 × 41 points.
    static bool showsSizeLabel(const QSizeF& cropOnScreen) { return cropOnScreen.width() >= 91 && cropOnScreen.height() >= 41; }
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
