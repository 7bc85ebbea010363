#pragma once

#include "Platform/Cutout/SubjectMask.h"

#include <QImage>

namespace Platform {

// What the kesp-vision module (OpenCV) offers: the blur the drawing code
// uses and the search for a photo's subject. This header is all the program
// and the module share. Safe on any thread.
class VisionEngine {
public:
    virtual ~VisionEngine() = default;

    // Blur::gaussian's work, for a picture that is not null and a radius
    // above the least that changes anything.
    virtual QImage gaussianBlur(const QImage& image, qreal radius) = 0;
    // SubjectCutout::mask's work, for a picture that is not empty.
    virtual SubjectMask subjectMask(const QImage& picture) = 0;

    // The module, and its factory: `VisionEngine* kesp_make_vision_engine()`,
    // a new engine the caller owns.
    static constexpr const char* module = "kesp-vision";
    static constexpr const char* factory = "kesp_make_vision_engine";
    using Make = VisionEngine*();
};

} // namespace Platform
