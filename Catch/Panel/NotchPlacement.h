#pragma once

#include <QPointF>
#include <QRectF>

namespace Catch {

// Where the panel sits on a screen and how a pointer position on the desktop
// becomes a point of the panel's own space. Desktop and panel both use Qt's
// frame (origin top left, y down); this is the one place the pointer crosses
// into the panel.
struct NotchPlacement {
    // The panel's frame on the desktop: centred on the screen, its top on the
    // screen's top edge.
    static QRectF panelFrame(const QRectF& screen);
    // A desktop point in the panel's space.
    static QPointF islandPoint(const QPointF& desktop, const QRectF& panelFrame);
    // And back.
    static QPointF desktopPoint(const QPointF& island, const QRectF& panelFrame);
};

} // namespace Catch
