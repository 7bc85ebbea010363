#pragma once

#include "Kadrel/Engine/Layout.h"
#include "Kadrel/Settings/FrameSettings.h"
#include "Kadrel/Shot/Shot.h"

#include <QImage>

class QPainter;

namespace Kadrel {

// Draws the card (its fill, the title bar with its three buttons, the
// screenshot and the border) with the painter set to layout coordinates.
// picture stands in the screenshot's place: the full screenshot or a smaller
// copy of it.
void drawCard(QPainter& painter, const Layout& layout, const FrameSettings& settings, const Shot& shot,
              const QImage& picture);

} // namespace Kadrel
