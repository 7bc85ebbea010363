#pragma once

// The photo the catchers' live tests drag: a pale 320 x 200 picture with one
// round spot of the given colour, saved as the file's suffix says.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

inline bool saveDrawnPhoto(const QString& path, const QColor& spot)
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(236, 232, 226));
    QPainter painter(&image);
    painter.setBrush(spot);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(160, 100), 60, 60);
    painter.end();
    return image.save(path);
}
