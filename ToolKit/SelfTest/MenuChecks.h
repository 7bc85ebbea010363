#pragma once

class QAction;

namespace ToolKit {

// What the tools' self-tests ask of their menus.
struct MenuChecks {
    // Whether choosing the item would quit the application: the quit role, or
    // the platform's quit shortcut.
    static bool quitsApp(const QAction& item);
};

} // namespace ToolKit
