#pragma once

#include <QString>

namespace ToolKit {

// A tool's quick action for the host's menus.
struct QuickAction {
    QString id;
    QString title;
    QString symbol;
    bool staysOpen = false;
    bool main = false;

    // For hosts; nothing here reads it.
    static constexpr double awayDelay = 0.36;

    friend bool operator==(const QuickAction&, const QuickAction&) = default;
};

} // namespace ToolKit
