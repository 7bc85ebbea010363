#include "Catch/Island/IslandGlass.h"

#include "Catch/Island/IslandColors.h"

#include <QPainter>

namespace Catch {

QColor IslandGlass::fill(bool film, bool solid)
{
    if (film && !solid)
        return IslandColors::black(0.58);
    return IslandColors::at(IslandColors::grey(solid ? 0 : 0.075), solid ? 0.98 : 0.95);
}

void IslandGlass::paint(QPainter& painter, const QPainterPath& shape, bool film, bool solid, qreal opacity)
{
    if (opacity <= 0 || shape.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * std::min<qreal>(opacity, 1));
    painter.fillPath(shape, fill(film, solid));
    painter.restore();
}

} // namespace Catch
