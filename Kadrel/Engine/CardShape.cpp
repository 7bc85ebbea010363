/*
 * Builds rounded outlines, limiting the radius so that neighbouring corners cannot overlap.
 */
#include "Kadrel/Engine/CardShape.h"

#include <algorithm>

namespace Kadrel {

QPainterPath CardShape::rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    // A 100 by 40 rectangle with radius 30 gets 20; a negative radius becomes 0.
    const double r = std::max(0.0, std::min({radius, rect.width() / 2, rect.height() / 2}));
    if (r > 0)
        path.addRoundedRect(rect, r, r);
    else
        path.addRect(rect);
    return path;
}

QPainterPath CardShape::card(const Layout& layout)
{
    return rounded(layout.card, std::max(0.0, std::min({layout.card.width() / 2, layout.card.height() / 2,
                                                         layout.cardRadius})));
}

} // namespace Kadrel
