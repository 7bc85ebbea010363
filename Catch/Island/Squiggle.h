#pragma once

#include <QPainterPath>
#include <QRectF>

namespace Catch {

// The open path of a pen stroke, three curves across the rectangle it is
// given, for the pen preview.
struct Squiggle {
    static QPainterPath path(const QRectF& rect);
};

} // namespace Catch
