#pragma once

#include <QImage>

namespace Platform {

// A Gaussian blur worked out on the spot, without the vision module: for
// pictures drawn while the program starts (the application icon), where
// Blur would load OpenCV for one picture (and libvips, which would do it
// too, kept 12 MB more resident at rest with its worker threads, where this
// keeps nothing). Three box blurs in each direction, their widths chosen so
// that their spreads add up to the Gaussian's: close to the true curve, and
// as quick for a wide radius as for a narrow one.
//
// The same contract as Blur::gaussian: the radius is the Gaussian's standard
// deviation in pixels, everything beyond the picture's edges counts as
// transparent, and premultiplied ARGB and alpha-only pictures are blurred as
// they are (others are converted to premultiplied ARGB first). Below a
// radius of about half a pixel the boxes are a pixel wide: the picture comes
// back as it is.
struct PlainBlur {
    static QImage gaussian(const QImage& image, qreal radius);
};

} // namespace Platform
