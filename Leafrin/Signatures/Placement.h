#pragma once

#include <QImage>
#include <QRectF>
#include <QUuid>

namespace Leafrin {

// A signature laid on a page of the open document and not yet saved into it.
// The rectangle is in fractions of the page as shown, from its top-left
// corner, as a Stamp takes it.
struct Placement {
    QUuid id = QUuid::createUuid();
    int pageIndex = 0;  // 0-based
    QImage image;
    QRectF rect;
};

} // namespace Leafrin
