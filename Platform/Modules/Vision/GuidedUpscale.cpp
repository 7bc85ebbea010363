#include "Platform/Modules/Vision/GuidedUpscale.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Platform {
namespace {

cv::Mat box(const cv::Mat& in)
{
    cv::Mat out;
    const int side = 2 * GuidedUpscale::radius + 1;
    cv::boxFilter(in, out, CV_32F, cv::Size(side, side), cv::Point(-1, -1), true, cv::BORDER_REFLECT);
    return out;
}

// The filter's coefficients on the small copy: four planes a_r, a_g, a_b
// and b, each already averaged over the window, so that the output at any
// pixel is a · colour + b.
std::array<cv::Mat, 4> coefficients(const cv::Mat& guide, const cv::Mat& mask)
{
    cv::Mat colour;
    guide.convertTo(colour, CV_32FC3, 1.0 / 255);
    cv::Mat I[3];
    cv::split(colour, I);
    cv::Mat p;
    mask.convertTo(p, CV_32F, 1.0 / 255);

    const cv::Mat meanP = box(p);
    cv::Mat mean[3], covP[3];
    for (int c = 0; c < 3; ++c) {
        mean[c] = box(I[c]);
        covP[c] = box(I[c].mul(p)) - mean[c].mul(meanP);
    }
    // The colours' covariance in each window, upper triangle: rr rg rb gg gb bb.
    cv::Mat var[6];
    int k = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
            var[k++] = box(I[i].mul(I[j])) - mean[i].mul(mean[j]);

    cv::Mat a[3] = {cv::Mat(p.size(), CV_32F), cv::Mat(p.size(), CV_32F), cv::Mat(p.size(), CV_32F)};
    cv::Mat b(p.size(), CV_32F);
    const float e = float(GuidedUpscale::epsilon);
    for (int y = 0; y < p.rows; ++y) {
        for (int x = 0; x < p.cols; ++x) {
            const cv::Matx33f sigma(var[0].at<float>(y, x) + e, var[1].at<float>(y, x), var[2].at<float>(y, x),
                                    var[1].at<float>(y, x), var[3].at<float>(y, x) + e, var[4].at<float>(y, x),
                                    var[2].at<float>(y, x), var[4].at<float>(y, x), var[5].at<float>(y, x) + e);
            const cv::Vec3f cov(covP[0].at<float>(y, x), covP[1].at<float>(y, x), covP[2].at<float>(y, x));
            const cv::Vec3f coefficient = sigma.inv(cv::DECOMP_CHOLESKY) * cov;
            float offset = meanP.at<float>(y, x);
            for (int c = 0; c < 3; ++c) {
                a[c].at<float>(y, x) = coefficient[c];
                offset -= coefficient[c] * mean[c].at<float>(y, x);
            }
            b.at<float>(y, x) = offset;
        }
    }
    return {box(a[0]), box(a[1]), box(a[2]), box(b)};
}

// Where a full-size coordinate falls between two samples of a small axis.
struct Tap {
    int low = 0;
    int high = 0;
    float weight = 0;  // of high
};

std::vector<Tap> taps(int full, int small)
{
    std::vector<Tap> result(static_cast<size_t>(full));
    const double scale = double(small) / full;
    for (int i = 0; i < full; ++i) {
        const double at = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(small - 1));
        Tap& tap = result[static_cast<size_t>(i)];
        tap.low = int(std::floor(at));
        tap.high = std::min(tap.low + 1, small - 1);
        tap.weight = float(at - tap.low);
    }
    return result;
}

} // namespace

QImage GuidedUpscale::mask(const cv::Mat& guide, const cv::Mat& mask, const QImage& picture)
{
    const std::array<cv::Mat, 4> planes = coefficients(guide, mask);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QImage result(picture.width(), picture.height(), QImage::Format_Grayscale8);

    // Bilinear coefficients, one row at a time, so nothing of the picture's
    // size is held but the picture and the result.
    const std::vector<Tap> across = taps(picture.width(), guide.cols);
    const std::vector<Tap> down = taps(picture.height(), guide.rows);
    std::vector<float> row(static_cast<size_t>(guide.cols) * 4);
    for (int y = 0; y < picture.height(); ++y) {
        const Tap& v = down[static_cast<size_t>(y)];
        for (int x = 0; x < guide.cols; ++x)
            for (int c = 0; c < 4; ++c)
                row[static_cast<size_t>(x) * 4 + c] = planes[c].at<float>(v.low, x) * (1 - v.weight)
                    + planes[c].at<float>(v.high, x) * v.weight;
        const uchar* colour = rgb.constScanLine(y);
        uchar* out = result.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            const Tap& h = across[static_cast<size_t>(x)];
            const float* left = &row[static_cast<size_t>(h.low) * 4];
            const float* right = &row[static_cast<size_t>(h.high) * 4];
            float q = 0;
            for (int c = 0; c < 3; ++c)
                q += (left[c] * (1 - h.weight) + right[c] * h.weight) * (colour[x * 3 + c] / 255.0f);
            q += left[3] * (1 - h.weight) + right[3] * h.weight;
            out[x] = static_cast<uchar>(std::lround(std::clamp(q, 0.0f, 1.0f) * 255));
        }
    }
    return result;
}

} // namespace Platform
