/*
 * Makes cleared drawing surfaces and brings pictures to the same pixel format, with a null image
 * as the sign of failure.
 */
#include "Kadrel/Engine/Bitmap.h"

#include <QColorSpace>

namespace Kadrel {

QImage Bitmap::make(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, format);
    if (image.isNull())
        return {};
    image.setColorSpace(QColorSpace::SRgb);
    image.fill(Qt::transparent);
    return image;
}

QImage Bitmap::conformed(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage result = image.format() == format ? image : image.convertToFormat(format);
    // A picture that already carries a valid colour space keeps it.
    if (!result.colorSpace().isValid())
        result.setColorSpace(QColorSpace::SRgb);
    return result;
}

} // namespace Kadrel
