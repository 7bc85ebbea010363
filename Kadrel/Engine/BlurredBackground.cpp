/*
 * Fits the canvas into a small surface, paints the picture over its middle, blurs it and then
 * strengthens its colours. The blur runs on a padded copy, whose margin is cropped off afterwards.
 * An image that cannot be made on the way ends the work with a null result.
 */
#include "Kadrel/Engine/BlurredBackground.h"

#include "Kadrel/Engine/Bitmap.h"
#include "Platform/Drawing/Blur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Kadrel {
namespace {

constexpr double kSide = 320;
constexpr double kCover = 1.25;
constexpr double kSigma = 0.07;
constexpr double kSaturation = 1.3;

// The picture with its edge pixels repeated outward by margin on every side,
// so a blur sees no dark rim.
QImage extended(const QImage& image, int margin)
{
    const int w = image.width();
    const int h = image.height();
    QImage out(w + 2 * margin, h + 2 * margin, image.format());
    if (out.isNull())
        return {};
    for (int y = 0; y < out.height(); ++y) {
        // Pixels are copied as 32-bit units, so the image must have four bytes per pixel, as
        // Bitmap's format does.
        const auto* from = reinterpret_cast<const quint32*>(image.constScanLine(std::clamp(y - margin, 0, h - 1)));
        auto* to = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            to[x] = from[std::clamp(x - margin, 0, w - 1)];
    }
    return out;
}

quint8 saturated(double value, double grey)
{
    // With grey 100, a value of 200 becomes 230, while 20 would become -4 and is held at 0.
    return quint8(std::clamp(std::round(grey + kSaturation * (value - grey)), 0.0, 255.0));
}

} // namespace

QImage blurredBackground(const QImage& picture, const QSizeF& canvas)
{
    const double longer = std::max(canvas.width(), canvas.height());
    if (picture.isNull() || !(longer > 0))
        return {};
    const double f = kSide / longer;
    const int w = std::max(8, int(canvas.width() * f));
    // A 2560 by 32 canvas would give a height of 4, which is raised to 8.
    const int h = std::max(8, int(canvas.height() * f));
    QImage small = Bitmap::make(w, h);
    if (small.isNull())
        return {};
    small.fill(Qt::white);

    // The larger ratio covers both sides: a 640 by 640 picture on a 320 by 160 surface gets 0.5 ×
    // 1.25 and is drawn 400 by 400.
    const double cover = kCover * std::max(double(w) / picture.width(), double(h) / picture.height());
    const int pw = std::max(1, int(std::round(picture.width() * cover)));
    const int ph = std::max(1, int(std::round(picture.height() * cover)));
    const QImage scaled = picture.scaled(pw, ph, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return {};
    {
        QPainter painter(&small);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPointF((w - pw) / 2.0, (h - ph) / 2.0), scaled);
    }

    const double sigma = kSigma * std::max(w, h);
    // At 320 pixels sigma is 22.4 and the margin 90; beyond four sigmas a Gaussian weighs almost
    // nothing.
    const int margin = int(std::ceil(4 * sigma));
    const QImage wide = extended(small, margin);
    if (wide.isNull())
        return {};
    const QImage blurred = Platform::Blur::gaussian(wide, sigma);
    if (blurred.isNull())
        return {};
    QImage result = Bitmap::conformed(blurred.copy(margin, margin, w, h));
    if (result.isNull())
        return {};
    // Mix every pixel away from its own grey; the picture is opaque here.
    for (int y = 0; y < h; ++y) {
        quint8* row = result.scanLine(y);
        for (int x = 0; x < w; ++x) {
            quint8* p = row + x * 4;
            // Taken before the channels are overwritten; the weights add up to 1, so a grey pixel
            // stays as it is.
            const double grey = 0.2125 * p[0] + 0.7154 * p[1] + 0.0721 * p[2];
            p[0] = saturated(p[0], grey);
            p[1] = saturated(p[1], grey);
            p[2] = saturated(p[2], grey);
            p[3] = 255;
        }
    }
    return result;
}

} // namespace Kadrel
