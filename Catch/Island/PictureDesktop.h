#pragma once

#include "Catch/Panel/NotchSpot.h"

#include <QRectF>

class QPainter;

namespace Catch {

// The desktop the notch pictures are drawn over: a dark green-to-amber
// backdrop with a warm light at the upper right, the menu bar, the notch, and
// two windows, one light and one dark.
struct PictureDesktop {
    static void paint(QPainter& painter, const NotchSpot& notch);
};

} // namespace Catch
