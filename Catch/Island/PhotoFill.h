#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace Catch {

// A picture scaled to cover a rectangle with its proportions kept, centred,
// the overflow cut off: how the island shows the user's photo in any frame.
struct PhotoFill {
    static void paint(QPainter& painter, const QRectF& rect, const QImage& picture, qreal opacity = 1);
    // The part of the picture that covers a rectangle of the given size.
    static QRectF source(const QSizeF& picture, const QSizeF& frame);
};

} // namespace Catch
