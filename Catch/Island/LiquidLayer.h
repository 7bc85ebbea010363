#pragma once

#include "Catch/Panel/Liquid.h"
#include "Catch/Panel/NotchSpot.h"

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace Catch {

// The liquid under the island: one black blob joining the notch, the top of
// the island and the drop that follows the pointer, melted together where
// they come close, with a teal glow under the drop and a highlight on it.
// Until the island is solid only its first 42 points below the screen's edge
// take part, a neck between notch and island.
struct LiquidLayer {
    // The three black shapes before they are melted together.
    struct Shapes {
        QPainterPath notch;
        QPainterPath island;
        QPainterPath drop;
        QRectF bounds;
    };
    static Shapes shapes(const Liquid& liquid, const NotchSpot& notch, qreal solid);

    static void paint(QPainter& painter, const Liquid& liquid, const NotchSpot& notch, qreal solid);
};

} // namespace Catch
