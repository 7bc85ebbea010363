#include "Platform/Modules/Vision/OpenCvVision.h"

#include "Platform/Modules/Vision/GaussianBlur.h"
#include "Platform/Modules/Vision/GrabCutSubject.h"

namespace Platform {

QImage OpenCvVision::gaussianBlur(const QImage& image, qreal radius)
{
    return GaussianBlur::of(image, radius);
}

SubjectMask OpenCvVision::subjectMask(const QImage& picture)
{
    return GrabCutSubject::find(picture);
}

} // namespace Platform

// The module's one entry point; everything else in it is hidden.
extern "C" __attribute__((visibility("default"))) Platform::VisionEngine* kesp_make_vision_engine()
{
    return new Platform::OpenCvVision();
}
