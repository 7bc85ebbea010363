#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace Lexmond {

// Where the tray item's panel goes on the screen, in the screen's own frame
// (y down): next to the tray icon, wholly inside the screen's available area
// whichever corner or edge the icon sits at.
struct PopupPlace {
    // Points between the icon and the panel.
    static constexpr int iconGap = 4;
    // Points between the panel and the area's edge when no icon is known.
    static constexpr int edgeGap = 8;

    // The panel's top-left corner: centred on the icon, under it when the
    // icon is in the upper half of the area and over it in the lower half,
    // then moved inside the area. An invalid or empty icon puts the panel at
    // the area's top-right corner. A panel larger than the area keeps its
    // top-left corner inside it.
    static QPoint topLeft(const QRect& icon, const QSize& panel, const QRect& area);
};

} // namespace Lexmond
