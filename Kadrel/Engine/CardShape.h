#pragma once

#include "Kadrel/Engine/Layout.h"

#include <QPainterPath>

namespace Kadrel {

// The rounded outlines the renderer draws and cuts with.
struct CardShape {
    // A rectangle with circular corners of the radius, held to half its sides.
    static QPainterPath rounded(const QRectF& rect, double radius);
    // The card's own outline.
    static QPainterPath card(const Layout& layout);
};

} // namespace Kadrel
