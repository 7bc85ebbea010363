#include "Platform/Text/OnWhite.h"

#include <QPainter>

namespace Platform {

QImage OnWhite::flatten(const QImage& picture, QImage::Format format)
{
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(format);
    QImage canvas(picture.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, picture);
    painter.end();
    return canvas.convertToFormat(format);
}

} // namespace Platform
