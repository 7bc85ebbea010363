#include "Platform/Modules/Vision/GaussianBlur.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Above this radius the blur runs on a copy scaled down so that the radius
// there is about this size: a wide Gaussian leaves no detail to lose.
constexpr double kDirectRadius = 3.0;

// Everything beyond the edges counts as clear: OpenCV's constant border is
// zero, and isolated, so a view into a larger picture never reads its
// surroundings. The result is written straight into out (same size as in).
//
// No padded copy is made: at 1618 x 935, the contact shadow of the framer's
// 1800 px preview, a padded copy, its blurred twin and the copy back were
// three fresh 6 MB buffers whose first touch cost the rendering thread more
// than the blur itself: 45-52 ms of its processor time where the blur
// alone takes about 9 ms (measured at load 12 on 8 cores).
void blurInto(const cv::Mat& in, cv::Mat& out, double radius)
{
    cv::GaussianBlur(in, out, cv::Size(0, 0), radius, radius, cv::BORDER_CONSTANT | cv::BORDER_ISOLATED);
}

} // namespace

QImage GaussianBlur::of(const QImage& image, qreal radius)
{
    if (image.isNull() || !(radius > 0.05))
        return image;
    const QImage source = image.format() == QImage::Format_Alpha8
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int type = source.format() == QImage::Format_Alpha8 ? CV_8UC1 : CV_8UC4;
    const int w = source.width();
    const int h = source.height();
    const cv::Mat in(h, w, type, const_cast<uchar*>(source.constBits()), size_t(source.bytesPerLine()));

    QImage result(w, h, source.format());
    result.setDevicePixelRatio(image.devicePixelRatio());
    cv::Mat out(h, w, type, result.bits(), size_t(result.bytesPerLine()));

    const int step = radius > kDirectRadius ? std::max(1, int(std::floor(radius / kDirectRadius))) : 1;
    if (step == 1) {
        blurInto(in, out, radius);
        return result;
    }
    // Whole steps across, so that scaling down and back up lines up exactly.
    const int wide = (w + step - 1) / step * step;
    const int high = (h + step - 1) / step * step;
    cv::Mat whole = in;
    if (wide != w || high != h)
        cv::copyMakeBorder(in, whole, 0, high - h, 0, wide - w, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    cv::Mat small;
    cv::resize(whole, small, cv::Size(wide / step, high / step), 0, 0, cv::INTER_AREA);
    cv::Mat smallBlurred;
    blurInto(small, smallBlurred, radius / step);
    cv::Mat large;
    cv::resize(smallBlurred, large, cv::Size(wide, high), 0, 0, cv::INTER_LINEAR);
    large(cv::Rect(0, 0, w, h)).copyTo(out);
    return result;
}

} // namespace Platform
