#include "Lexmond/Controller/PopupPlace.h"

#include <algorithm>

namespace Lexmond {

QPoint PopupPlace::topLeft(const QRect& icon, const QSize& panel, const QRect& area)
{
    QPoint corner;
    if (icon.isValid() && !icon.isEmpty()) {
        const bool below = icon.center().y() < area.center().y();
        corner = QPoint(icon.center().x() - panel.width() / 2,
                        below ? icon.bottom() + 1 + iconGap : icon.top() - iconGap - panel.height());
    } else {
        corner = QPoint(area.right() + 1 - edgeGap - panel.width(), area.top() + edgeGap);
    }
    // The far edges first: a panel larger than the area keeps its top and left.
    corner.setX(std::max(area.left(), std::min(corner.x(), area.right() + 1 - panel.width())));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - panel.height())));
    return corner;
}

} // namespace Lexmond
