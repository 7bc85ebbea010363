#pragma once

class QObject;
class QWidget;

namespace ToolKit {

// Hands assistive technology the design's own descriptions of the Frost
// controls (role, name, value, state and actions) in place of a plain
// widget's.
struct FrostAccessible {
    // Registers the factory with Qt's accessibility; the first call does it,
    // later calls change nothing. Every Frost view calls it when made.
    static void install();
    // Tells assistive technology that a control's value and state changed.
    static void announce(QWidget* control);
};

} // namespace ToolKit
