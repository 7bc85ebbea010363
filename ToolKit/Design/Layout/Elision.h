#pragma once

class QWidget;

namespace ToolKit {

// A text that is cut with an ellipsis by design (a long file name in a narrow
// row, a middle ellipsis) says so here; the layout check accepts a cut text
// only where it is said (or where a label was given a middle ellipsis).
struct Elision {
    static void allow(QWidget* widget, bool allowed = true);
    static bool allowed(const QWidget* widget);
};

} // namespace ToolKit
