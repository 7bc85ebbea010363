#pragma once

class QLayout;

namespace ToolKit {

// Empties a layout that a view builds again.
struct LayoutClearing {
    // Takes every item out of the layout and out of the layouts inside it.
    // Their widgets are hidden and taken off the view at once, and freed when
    // the event loop comes round, so one that is handling an event of its own
    // (a button whose click rebuilt the view) outlives that event.
    static void clear(QLayout* layout);
};

} // namespace ToolKit
