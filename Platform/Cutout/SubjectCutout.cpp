#include "Platform/Cutout/SubjectCutout.h"

#include "Platform/Vision/VisionEngine.h"
#include "Platform/Vision/VisionModule.h"

#include <algorithm>

namespace Platform {

SubjectMask SubjectCutout::mask(const QImage& picture)
{
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return {};
    QString problem;
    VisionEngine* const engine = VisionModule::engine(&problem);
    if (!engine) {
        SubjectMask failed;
        failed.problem = problem;
        return failed;
    }
    return engine->subjectMask(picture);
}

QImage SubjectCutout::apply(const QImage& picture, const QImage& mask)
{
    if (picture.isNull() || mask.isNull() || picture.size() != mask.size())
        return {};
    QImage result = picture.convertToFormat(QImage::Format_RGBA8888);
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < result.height(); ++y) {
        uchar* pixel = result.scanLine(y);
        const uchar* keep = grey.constScanLine(y);
        for (int x = 0; x < result.width(); ++x)
            pixel[x * 4 + 3] = std::min(pixel[x * 4 + 3], keep[x]);
    }
    return result;
}

} // namespace Platform
