#pragma once

#include <QImage>
#include <QPointF>

class QPainter;

namespace Catch {

// The dragged file under the pointer in the notch pictures: its picture in a
// small white-edged card, tilted a little, smaller while held over a tile.
struct PictureGhost {
    static void paint(QPainter& painter, const QImage& picture, const QPointF& centre, qreal scale);
};

} // namespace Catch
