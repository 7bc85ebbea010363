#pragma once

#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace Lexmond {

// An area the user picked on one screen.
struct ScreenSelection {
    quint32 displayID = 0;  // the screen, as the frozen picture names it
    QRectF rect;            // in the screen's points, origin top left, whole numbers
    QSizeF displaySize;     // the screen's size in points
    // The same area on the desktop with the origin at the bottom left of the
    // main screen and y going up; the note is placed by it.
    QRectF globalRect;

    // The area in the pixels of a picture of the whole screen, made whole
    // outwards and cut at the picture's edges; empty when the screen has no size.
    QRect pixelRect(int imageWidth, int imageHeight) const;

    // From a rectangle picked on a screen whose frame (bottom-left origin,
    // y up) is screenFrame.
    static ScreenSelection make(quint32 displayID, const QRectF& rect, const QSizeF& displaySize,
                                const QRectF& screenFrame);

    friend bool operator==(const ScreenSelection&, const ScreenSelection&) = default;
};

// Why a capture failed, as the error describes it.
enum class CaptureError { displayNotFound, emptySelection };
QString describe(CaptureError error);

} // namespace Lexmond
