#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace Platform {

// One screen as it looked when a capture began: its picture at the screen's
// full pixel resolution, and where the screen lies on the desktop.
struct FrozenScreen {
    quint32 displayId = 0;  // stable per screen (its RandR output on X11)
    QString name;
    QRect frame;            // logical pixels, Qt's desktop frame (origin top left)
    qreal scale = 1;        // device pixels per logical pixel
    QImage picture;         // device pixels

    // The pixels of a picture of a whole screen under an area of that screen:
    // the area (in a view of viewSize over the screen, origin top left) scaled
    // to the picture, made whole outwards and cut at the picture's edges.
    // Empty when the view has no size.
    static QRect pixelRect(const QRectF& area, const QSizeF& viewSize, const QSize& pictureSize);

    // The picture under the area (in this screen's logical pixels); a null
    // image when nothing of it is left after the cut.
    QImage cut(const QRectF& area) const;
};

} // namespace Platform
