#include "ToolKit/SelfTest/WindowPicture.h"

#include <QWidget>

namespace ToolKit {

QImage WindowPicture::of(QWidget& view)
{
    QImage image(view.size() * density, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(density);
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

} // namespace ToolKit
