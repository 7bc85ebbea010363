#include "Catch/Panel/NotchPlacement.h"

#include "Catch/Panel/NotchLayout.h"

namespace Catch {

QRectF NotchPlacement::panelFrame(const QRectF& screen)
{
    return {screen.center().x() - NotchLayout::center, screen.top(), NotchLayout::panel.width(),
            NotchLayout::panel.height()};
}

QPointF NotchPlacement::islandPoint(const QPointF& desktop, const QRectF& panelFrame)
{
    return desktop - panelFrame.topLeft();
}

QPointF NotchPlacement::desktopPoint(const QPointF& island, const QRectF& panelFrame)
{
    return island + panelFrame.topLeft();
}

} // namespace Catch
