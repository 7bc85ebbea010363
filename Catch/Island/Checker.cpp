#include "Catch/Island/Checker.h"

#include "Catch/Island/IslandColors.h"

#include <QPainter>

namespace Catch {

void Checker::paint(QPainter& painter, const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, IslandColors::grey(0.86));
    const QColor dark = IslandColors::grey(0.72);
    for (int row = 0; row * cell < rect.height(); ++row)
        for (int column = 0; column * cell < rect.width(); ++column)
            if ((row + column) % 2 == 0)
                painter.fillRect(QRectF(rect.left() + column * cell, rect.top() + row * cell, cell, cell), dark);
    painter.restore();
}

} // namespace Catch
