#include "Platform/Drawing/PixelFont.h"

#include <QPaintDevice>

namespace Platform {

qreal PixelFont::dpi(const QPaintDevice* device)
{
    const int dots = device ? device->logicalDpiY() : 0;
    return dots > 0 ? dots : 96;
}

QFont PixelFont::make(const QString& family, qreal pixels, QFont::Weight weight, const QPaintDevice* device,
                      qreal letterSpacing)
{
    QFont font(family);
    font.setPointSizeF(pixels * 72 / dpi(device));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

} // namespace Platform
