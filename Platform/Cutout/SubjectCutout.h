#pragma once

#include "Platform/Cutout/SubjectMask.h"

#include <QImage>

namespace Platform {

// Finds the subject of a photo and cuts it out of its background, with
// OpenCV's GrabCut seeded from the picture's border: the border band is
// probably background (for sure where it has the background's colour), the
// rest probably subject, and the colour models then settle which is which.
// The mask found on a small copy is brought to full size along the
// picture's own edges (a guided filter). Works best on a subject in front of a plainer
// background (products, portraits against a wall). Shared by the image
// converter's cut-out job and the catcher's file facts.
struct SubjectCutout {
    // A subject covering less than this share of the picture is nothing...
    static constexpr double minimumCoverage = 0.01;
    // ...and one covering more than this share is the whole picture.
    static constexpr double maximumCoverage = 0.98;

    // Looks at the picture (any size; the search runs on a copy at most
    // workingSide pixels across). The search is the vision module's: without
    // it the result has failed, with the module's problem.
    static SubjectMask mask(const QImage& picture);

    // The picture with everything outside the mask made transparent: RGBA,
    // the alpha of each pixel the smaller of its own and the mask's. A null
    // image when the sizes differ.
    static QImage apply(const QImage& picture, const QImage& mask);

    static constexpr int workingSide = 480;
};

} // namespace Platform
