#pragma once

#include <QImage>

#include <opencv2/core.hpp>

namespace Platform {

// Brings a mask found on a small copy of a picture up to the picture's own
// size along the picture's own edges: a guided filter (He, Sun and Tang)
// whose coefficients are worked out on the small copy and applied to the
// full-size colours, so the edge is as sharp as the picture's rather than a
// stretched step of the small mask.
struct GuidedUpscale {
    // `guide`: the small copy, 8-bit RGB; `mask`: 8-bit, 0 or 255, same size;
    // `picture`: the full-size picture. Gives a Format_Grayscale8 mask of the
    // picture's size.
    static QImage mask(const cv::Mat& guide, const cv::Mat& mask, const QImage& picture);

    // Half the side of the filter's window, in pixels of the small copy.
    static constexpr int radius = 2;
    // How strong an edge must be (as a variance of 0…1 colours) to be followed.
    static constexpr double epsilon = 1e-3;
};

} // namespace Platform
