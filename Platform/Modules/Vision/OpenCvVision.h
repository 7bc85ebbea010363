#pragma once

#include "Platform/Vision/VisionEngine.h"

namespace Platform {

// The vision module's engine: blurs and subject searches done with OpenCV.
class OpenCvVision : public VisionEngine {
public:
    QImage gaussianBlur(const QImage& image, qreal radius) override;
    SubjectMask subjectMask(const QImage& picture) override;
};

} // namespace Platform
