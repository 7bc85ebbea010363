#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;

namespace Catch {

// The island's fill. A desktop on X11 offers no blur of what lies behind a
// window, so the island always takes the fixed fills: near-black grey at
// 0.95 while open, black at 0.98 once solid (the done face), and in the film,
// until solid, black at 0.58 over the film's own desktop.
struct IslandGlass {
    // The colour the shape is filled with.
    static QColor fill(bool film, bool solid);
    static void paint(QPainter& painter, const QPainterPath& shape, bool film, bool solid, qreal opacity);
};

} // namespace Catch
