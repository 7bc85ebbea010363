#pragma once

#include "Platform/Cutout/SubjectMask.h"

#include <QImage>

namespace Platform {

// SubjectCutout::mask worked out with OpenCV's GrabCut, seeded from the
// picture's border, on a copy at most SubjectCutout::workingSide across; the
// mask is brought back to full size by GuidedUpscale.
struct GrabCutSubject {
    static SubjectMask find(const QImage& picture);
};

} // namespace Platform
