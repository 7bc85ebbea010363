#pragma once

#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace CatchApp {

// The chrome every window of the film's desk shares: a light title bar 52
// high with its title centred (or a toolbar in its place) and three plain
// window controls drawn as thin grey lines at its right end, a hairline, and
// the white content below, all inside a rounded outline with a soft shadow.
struct DeskWindow {
    using Part = std::function<void(QPainter&, const QRectF&)>;

    static constexpr qreal barHeight = 52;
    // Where the controls begin, measured from the window's right edge.
    static constexpr qreal controlsWidth = 16 + 3 * 12 + 2 * 10;

    // Draws the window at its frame; `toolbar` (when set) replaces the title
    // and is given the bar's free area; `content` gets the area below the hairline.
    static void draw(QPainter& painter, const QRectF& frame, const QString& title, const Part& toolbar,
                     const Part& content);
};

} // namespace CatchApp
