#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

namespace Platform {

// One text a painter draws by hand, as it means it to be seen: the whole
// text (not the cut one it may end up drawing), the rectangle it lays the
// text in and the font, so a layout check can tell whether it fits.
struct PaintedText {
    // Where the text is laid, in the coordinates of the widget painted on.
    QRectF rect{};
    QString text{};
    QFont font{};
    // Where the text stands in its rectangle (left, right or centred; top,
    // bottom or centred), as QPainter::drawText takes it.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // 1: one line; n > 1: wraps to at most n lines; 0: wraps to as many lines as it needs.
    int lines = 1;
    // Cut with an ellipsis by design when it does not fit (a long file name
    // in a narrow row); the widget's own Elision::allow says so for all its texts.
    bool elides = false;
    // The painter's own rectangle (an item's row, a tile): the text must stay
    // inside it. Empty: the widget's whole rectangle.
    QRectF area{};
    // Lies on content that pans under the widget (a zoomed-in picture), as a
    // scroll area's content does: it may reach past the widget's edges.
    bool scrolls = false;
};

} // namespace Platform
