#pragma once

#include <QImage>
#include <QRectF>

namespace Leafrin {

// A picture to flatten into a page. The rectangle is in fractions of the
// page as shown: x and y from its top-left corner, width and height as
// shares of its width and height.
struct Stamp {
    int pageIndex = 0;  // 0-based
    QImage image;
    QRectF rect;
};

} // namespace Leafrin
