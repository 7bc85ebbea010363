#pragma once

// Whether a window's frame (the window manager's title bar and borders with
// the window) lies whole inside an area and in its middle, to a pixel: what
// a window's first show is held to. The failure gives both rectangles and
// the room left on each side.
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

namespace TestSupport {

inline testing::AssertionResult frameCentred(const QRect& frame, const QRect& area)
{
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3 × %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    const int left = frame.left() - area.left(), right = area.right() - frame.right();
    const int above = frame.top() - area.top(), below = area.bottom() - frame.bottom();
    // Odd room splits a pixel unevenly.
    if (area.contains(frame) && std::abs(left - right) <= 2 && std::abs(above - below) <= 2)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the frame " << text(frame) << " in the free area " << text(area) << " leaves "
                                       << left << " px left, " << right << " px right, " << above << " px above and "
                                       << below << " px below";
}

} // namespace TestSupport
