#include "Platform/Modules/Vision/GrabCutSubject.h"

#include "Platform/Cutout/SubjectCutout.h"
#include "Platform/Modules/Vision/GuidedUpscale.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform {
namespace {

constexpr int kIterations = 5;

// The picture as 8-bit three-channel pixels at working size (as it is, and
// with grain for GrabCut), plus a mask of the pixels that are already
// transparent (those are background for sure).
struct Working {
    cv::Mat clean;
    cv::Mat colour;
    cv::Mat transparent;
};

Working workingCopy(const QImage& picture)
{
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    cv::Mat full(rgba.height(), rgba.width(), CV_8UC4, const_cast<uchar*>(rgba.constBits()),
                 static_cast<size_t>(rgba.bytesPerLine()));
    const double scale = std::min(1.0, double(SubjectCutout::workingSide) / std::max(rgba.width(), rgba.height()));
    cv::Mat small;
    if (scale < 1.0) {
        const cv::Size size(std::max(1, int(std::lround(rgba.width() * scale))),
                            std::max(1, int(std::lround(rgba.height() * scale))));
        cv::resize(full, small, size, 0, 0, cv::INTER_AREA);
    } else {
        small = full.clone();
    }
    Working working;
    cv::cvtColor(small, working.clean, cv::COLOR_RGBA2RGB);
    working.colour = working.clean.clone();
    // A faint, fixed grain: GrabCut's colour models degenerate on areas of
    // one exact colour (flat backgrounds, synthetic pictures) and the cut
    // then takes seconds instead of milliseconds.
    cv::Mat grain(working.colour.size(), CV_16SC3);
    cv::RNG random(0x4b657370);
    random.fill(grain, cv::RNG::NORMAL, 0.0, 1.5);
    cv::Mat widened;
    working.colour.convertTo(widened, CV_16SC3);
    widened += grain;
    widened.convertTo(working.colour, CV_8UC3);
    cv::Mat alpha;
    cv::extractChannel(small, alpha, 3);
    working.transparent = alpha < 128;
    return working;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// GrabCut's seed. Inside the border band everything is probably subject.
// The band itself is probably background; only where it looks like the
// background it is background for sure: within a few spreads of the band's
// typical colour. So a subject that runs into an edge (shoulders, a cropped
// product) keeps the part in the band, while a plain border still anchors
// the background.
cv::Mat seed(const Working& working, int border)
{
    const int width = working.clean.cols;
    const int height = working.clean.rows;
    cv::Mat labels(height, width, CV_8UC1, cv::Scalar(cv::GC_PR_FGD));
    cv::Mat band(height, width, CV_8UC1, cv::Scalar(0));
    band.rowRange(0, border).setTo(255);
    band.rowRange(height - border, height).setTo(255);
    band.colRange(0, border).setTo(255);
    band.colRange(width - border, width).setTo(255);

    std::vector<cv::Vec3b> colours;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (band.at<uchar>(y, x) && !working.transparent.at<uchar>(y, x))
                colours.push_back(working.clean.at<cv::Vec3b>(y, x));
    labels.setTo(cv::GC_PR_BGD, band);
    if (!colours.empty()) {
        cv::Vec3d typical;
        for (int c = 0; c < 3; ++c) {
            std::vector<double> channel;
            channel.reserve(colours.size());
            for (const cv::Vec3b& colour : colours)
                channel.push_back(colour[c]);
            typical[c] = median(std::move(channel));
        }
        const auto distance = [&typical](const cv::Vec3b& colour) { return cv::norm(cv::Vec3d(colour) - typical); };
        std::vector<double> distances;
        distances.reserve(colours.size());
        for (const cv::Vec3b& colour : colours)
            distances.push_back(distance(colour));
        // Spread as a robust deviation; at least a little for flat borders,
        // at most what still tells a background from a subject.
        const double spread = std::clamp(2.5 * 1.4826 * median(distances), 16.0, 48.0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (band.at<uchar>(y, x) && distance(working.clean.at<cv::Vec3b>(y, x)) <= spread)
                    labels.at<uchar>(y, x) = cv::GC_BGD;
    }
    labels.setTo(cv::GC_BGD, working.transparent);
    return labels;
}

} // namespace

SubjectMask GrabCutSubject::find(const QImage& picture)
{
    SubjectMask result;
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return result;
    try {
        const Working working = workingCopy(picture);
        const int width = working.colour.cols;
        const int height = working.colour.rows;
        const int border = std::max(2, int(std::lround(std::min(width, height) * 0.05)));
        if (width <= 2 * border + 2 || height <= 2 * border + 2) {
            result.status = SubjectMask::Status::nothingFound;
            return result;
        }

        cv::Mat labels = seed(working, border);

        cv::Mat background;
        cv::Mat foreground;
        cv::grabCut(working.colour, labels, cv::Rect(), background, foreground, kIterations, cv::GC_INIT_WITH_MASK);

        cv::Mat subject = (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
        // Lone specks of noise are not a subject.
        const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
        cv::morphologyEx(subject, subject, cv::MORPH_OPEN, kernel);

        result.coverage = double(cv::countNonZero(subject)) / (double(width) * height);
        if (result.coverage < SubjectCutout::minimumCoverage || result.coverage > SubjectCutout::maximumCoverage) {
            result.status = SubjectMask::Status::nothingFound;
            return result;
        }

        // Back to the picture's size along the picture's own edges.
        result.mask = GuidedUpscale::mask(working.clean, subject, picture);
        result.status = SubjectMask::Status::found;
        return result;
    } catch (const cv::Exception&) {
        result.status = SubjectMask::Status::failed;
        result.mask = QImage();
        return result;
    }
}

} // namespace Platform
