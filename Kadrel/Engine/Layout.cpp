#include "Kadrel/Engine/Layout.h"

#include <algorithm>
#include <cmath>

namespace Kadrel {

Layout::Layout(const FrameSettings& settings, double width, double height, double u) : unit(u)
{
    const double t = settings.chrome ? std::round(32 * u) : 0;
    const double i = std::round(settings.inset * u);
    const double cardW = width + 2 * i;
    const double cardH = height + 2 * i + t;
    const double p = std::round(std::sqrt(width * height) * settings.padding);
    double W = cardW + 2 * p;
    double H = cardH + 2 * p;
    if (const auto ratio = AspectChoices::ratio(settings.aspect)) {
        // The canvas only grows, in one direction, to reach the shape.
        if (W / H < *ratio)
            W = std::round(H * *ratio);
        else
            H = std::round(W / *ratio);
    }
    canvas = QSizeF(W, H);
    card = QRectF(std::floor((W - cardW) / 2), std::floor((H - cardH) / 2), cardW, cardH);
    image = QRectF(card.x() + i, card.y() + i + t, width, height);
    titleBarHeight = t;
    cardRadius = std::min({cardW / 2, cardH / 2, u * settings.cornerRadius});
    imageRadius = i == 0 ? 0 : std::min({width / 2, height / 2, std::max(cardRadius - i, 0.35 * cardRadius)});
    borderWidth = u * settings.border;
}

} // namespace Kadrel
