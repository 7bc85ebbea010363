#include "Platform/Drawing/Blur.h"

#include "Platform/Vision/VisionEngine.h"
#include "Platform/Vision/VisionModule.h"

namespace Platform {

QImage Blur::gaussian(const QImage& image, qreal radius)
{
    if (image.isNull() || !(radius > 0.05))
        return image;
    // The work is OpenCV's, in the vision module; without it the picture is
    // drawn sharp (the module's absence is on the log).
    VisionEngine* const engine = VisionModule::engine();
    return engine ? engine->gaussianBlur(image, radius) : image;
}

} // namespace Platform
