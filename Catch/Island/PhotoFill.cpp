#include "Catch/Island/PhotoFill.h"

#include <QPainter>

#include <algorithm>

namespace Catch {

QRectF PhotoFill::source(const QSizeF& picture, const QSizeF& frame)
{
    if (picture.isEmpty() || frame.isEmpty())
        return {};
    // The larger of the two scales covers the frame; what is left over on the
    // other side is cut off equally at both ends.
    const qreal scale = std::max(frame.width() / picture.width(), frame.height() / picture.height());
    const QSizeF used(frame.width() / scale, frame.height() / scale);
    return {(picture.width() - used.width()) / 2, (picture.height() - used.height()) / 2, used.width(),
            used.height()};
}

void PhotoFill::paint(QPainter& painter, const QRectF& rect, const QImage& picture, qreal opacity)
{
    if (picture.isNull() || rect.isEmpty() || opacity <= 0)
        return;
    // The picture's own pixels: a device pixel ratio on it must not shrink it.
    const QSizeF pixels(picture.width(), picture.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(painter.opacity() * std::min<qreal>(opacity, 1));
    painter.drawImage(rect, picture, source(pixels, rect.size()));
    painter.restore();
}

} // namespace Catch
