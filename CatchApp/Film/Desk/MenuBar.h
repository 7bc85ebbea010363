#pragma once

class QPainter;

namespace CatchApp {

// The desk's top bar, 1512 × 32: a dark translucent strip with the menus on
// the left, status symbols and the clock on the right, and the black notch
// (185 × 32) in the middle that the film's island is built for.
struct MenuBar {
    static void draw(QPainter& painter);
};

} // namespace CatchApp
