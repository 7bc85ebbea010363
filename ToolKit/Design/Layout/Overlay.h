#pragma once

class QWidget;

namespace ToolKit {

// A widget that lies over its siblings on purpose (a badge on a picture, a
// notice pill over a list, a fade over a scroll area's edge) says so here;
// the layout check takes any other two siblings that overlap, where one
// layout did not place them both, for a fault.
struct Overlay {
    static void mark(QWidget* widget, bool over = true);
    static bool marked(const QWidget* widget);
};

} // namespace ToolKit
