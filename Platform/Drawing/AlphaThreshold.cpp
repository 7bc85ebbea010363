#include "Platform/Drawing/AlphaThreshold.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

int least(qreal minimum) { return std::max(1, int(std::ceil(minimum * 255 - 1e-9))); }

} // namespace

QImage AlphaThreshold::mask(const QImage& image, qreal minimum)
{
    QImage alpha = image.format() == QImage::Format_Alpha8 ? image.copy()
                                                            : image.convertToFormat(QImage::Format_Alpha8);
    alpha.setDevicePixelRatio(image.devicePixelRatio());
    const int cut = least(minimum);
    for (int y = 0; y < alpha.height(); ++y) {
        uchar* line = alpha.scanLine(y);
        for (int x = 0; x < alpha.width(); ++x)
            line[x] = line[x] >= cut ? 255 : 0;
    }
    return alpha;
}

QImage AlphaThreshold::apply(const QImage& image, qreal minimum, const QColor& color)
{
    const QImage alpha = image.format() == QImage::Format_Alpha8 ? image
                                                                  : image.convertToFormat(QImage::Format_Alpha8);
    QImage result(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(image.devicePixelRatio());
    const int cut = least(minimum);
    const QRgb inked = qPremultiply(qRgba(color.red(), color.green(), color.blue(), 255));
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* in = alpha.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x)
            out[x] = in[x] >= cut ? inked : 0;
    }
    return result;
}

} // namespace Platform
