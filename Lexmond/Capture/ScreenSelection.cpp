#include "Lexmond/Capture/ScreenSelection.h"

#include <cmath>

namespace Lexmond {

QRect ScreenSelection::pixelRect(int imageWidth, int imageHeight) const
{
    if (!(displaySize.width() > 0) || !(displaySize.height() > 0))
        return {};
    const double sx = imageWidth / displaySize.width();
    const double sy = imageHeight / displaySize.height();
    const double left = std::floor(rect.left() * sx);
    const double top = std::floor(rect.top() * sy);
    const double right = std::ceil((rect.left() + rect.width()) * sx);
    const double bottom = std::ceil((rect.top() + rect.height()) * sy);
    const QRect whole(QPoint(int(left), int(top)), QSize(int(right - left), int(bottom - top)));
    return whole.intersected(QRect(0, 0, imageWidth, imageHeight));
}

ScreenSelection ScreenSelection::make(quint32 displayID, const QRectF& rect, const QSizeF& displaySize,
                                      const QRectF& screenFrame)
{
    const QRectF global(screenFrame.left() + rect.left(), screenFrame.top() + screenFrame.height() - (rect.top() + rect.height()),
                        rect.width(), rect.height());
    return {displayID, rect, displaySize, global};
}

QString describe(CaptureError error)
{
    switch (error) {
    case CaptureError::displayNotFound: return QStringLiteral("That display is no longer connected.");
    case CaptureError::emptySelection: return QStringLiteral("The selection was too small.");
    }
    return {};
}

} // namespace Lexmond
