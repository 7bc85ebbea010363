#include "Loopra/Video/CropPreset.h"

namespace Loopra {

QRectF CropPreset::unitRect(double aspect, double width, double height)
{
    if (!(width > 0) || !(height > 0) || !(aspect > 0))
        return QRectF(0, 0, 1, 1);
    double shapeWidth = width;
    double shapeHeight = width / aspect;
    if (height < width / aspect) {
        shapeWidth = aspect * height;
        shapeHeight = height;
    }
    return QRectF((width - shapeWidth) * 0.5 / width, (height - shapeHeight) * 0.5 / height, shapeWidth / width,
                  shapeHeight / height);
}

} // namespace Loopra
