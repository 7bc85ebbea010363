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

// Blurs with a margin of three radii of clear pixels around, so the clear
// surroundings take part in the sum, and returns the picture's own part.
cv::Mat blurPadded(const cv::Mat& in, double radius)
{
    const int margin = int(std::ceil(3 * radius));
    cv::Mat padded;
    cv::copyMakeBorder(in, padded, margin, margin, margin, margin, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    cv::Mat blurred;
    cv::GaussianBlur(padded, blurred, cv::Size(0, 0), radius, radius, cv::BORDER_CONSTANT);
    return blurred(cv::Rect(margin, margin, in.cols, in.rows));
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
        blurPadded(in, radius).copyTo(out);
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
    cv::Mat large;
    cv::resize(blurPadded(small, radius / step), large, cv::Size(wide, high), 0, 0, cv::INTER_LINEAR);
    large(cv::Rect(0, 0, w, h)).copyTo(out);
    return result;
}

} // namespace Platform
