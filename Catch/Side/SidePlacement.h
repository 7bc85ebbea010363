#pragma once

#include "Catch/Side/CatchModel.h"

#include <QPointF>
#include <QRectF>

namespace Catch {

// Where the side panel goes for a pointer: at the right edge, centred on the
// pointer's height, unless its card area would sit under the pointer; then
// 60 points above or below it; and when that cannot clear the pointer
// either, at the left edge. Worked in a bottom-left, y-up frame (the frame
// the rule is written in); the desktop's own top-left, y-down frame is
// converted once, at the edge, by toUp() and toDown().
struct SidePlacement {
    struct Spot {
        QRectF frame;  // the panel, y-up
        CatchModel::Side side = CatchModel::Side::right;
        friend bool operator==(const Spot&, const Spot&) = default;
    };

    // `visible` is the screen's visible frame, `p` the pointer; both y-up.
    static Spot place(const QPointF& p, const QRectF& visible);

    // The band that must stay clear of the pointer for a panel at x, y.
    static QRectF contentBand(qreal x, qreal y);

    // Between the desktop's y-down frame and the y-up one whose origin is
    // the bottom left of the screen that ends at `span` (the main screen's bottom).
    static QPointF toUp(const QPointF& p, qreal span);
    static QRectF toUp(const QRectF& r, qreal span);
    static QRectF toDown(const QRectF& r, qreal span);
};

} // namespace Catch
