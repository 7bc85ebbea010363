#include "Platform/Drawing/Blur.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// Above this radius the blur runs on a copy scaled down so that the radius
// there is about this size: a wide Gaussian leaves no detail to lose.
constexpr double kDirectRadius = 3.0;

} // namespace

QImage Blur::gaussian(const QImage& image, qreal radius)
{
    if (image.isNull() || !(radius > 0.05))
        return image;
    QImage source = image.format() == QImage::Format_Alpha8 ? image
                                                               : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int type = source.format() == QImage::Format_Alpha8 ? CV_8UC1 : CV_8UC4;
    const int w = source.width();
    const int h = source.height();
    const cv::Mat in(h, w, type, const_cast<uchar*>(source.constBits()), size_t(source.bytesPerLine()));

    // A margin of three radii keeps the transparent surroundings in the sum.
    const int step = radius > kDirectRadius ? std::max(1, int(std::floor(radius / kDirectRadius))) : 1;
    const int margin = int(std::ceil(3 * radius));
    int padRight = margin;
    int padBottom = margin;
    // Whole steps across, so scaling down and back up lines up exactly.
    padRight += (step - (w + 2 * margin) % step) % step;
    padBottom += (step - (h + 2 * margin) % step) % step;
    cv::Mat padded;
    cv::copyMakeBorder(in, padded, margin, padBottom, margin, padRight, cv::BORDER_CONSTANT, cv::Scalar::all(0));

    cv::Mat blurred;
    if (step > 1) {
        cv::Mat small;
        cv::resize(padded, small, cv::Size(padded.cols / step, padded.rows / step), 0, 0, cv::INTER_AREA);
        cv::GaussianBlur(small, small, cv::Size(0, 0), radius / step, radius / step, cv::BORDER_CONSTANT);
        cv::resize(small, blurred, padded.size(), 0, 0, cv::INTER_LINEAR);
    } else {
        cv::GaussianBlur(padded, blurred, cv::Size(0, 0), radius, radius, cv::BORDER_CONSTANT);
    }

    QImage result(w, h, source.format());
    result.setDevicePixelRatio(image.devicePixelRatio());
    cv::Mat out(h, w, type, result.bits(), size_t(result.bytesPerLine()));
    blurred(cv::Rect(margin, margin, w, h)).copyTo(out);
    return result;
}

} // namespace Platform
