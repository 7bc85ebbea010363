#pragma once

#include "Lexmond/Capture/ScreenSelection.h"

#include "Platform/Capture/FrozenScreen.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <variant>

namespace Lexmond {

// The picture under a picked area, cut from the screens as they were frozen
// when the grab began: what the user saw is what is read, and none of our
// own windows are in it.
struct GrabCapture {
    static std::variant<QImage, CaptureError> capture(const ScreenSelection& selection,
                                                      const QList<Platform::FrozenScreen>& screens);

    // A screen's frame in the desktop frame with the origin at the bottom
    // left of the main screen and y up, from Qt's (origin top left, y down).
    static QRectF bottomUp(const QRectF& qtFrame, qreal mainScreenHeight);
    // The height of the main screen, the span of that frame (0 without one).
    static qreal mainScreenHeight();
};

} // namespace Lexmond
