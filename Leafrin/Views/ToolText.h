#pragma once

#include "Leafrin/Bench/Tool.h"

#include <QString>

namespace Leafrin {

// How the window names and pictures each of the five tools.
struct ToolText {
    static QString title(Tool tool);
    static QString subtitle(Tool tool);
    static QString symbol(Tool tool);
    static QString help(Tool tool);
    // The Tools menu's key for the tool: 1 for the first, ...
    static int number(Tool tool);
};

} // namespace Leafrin
