#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace Lexmond {

// What the note after a grab says: a symbol, one line, and optionally one button.
struct HUDMessage {
    QString symbol;
    QString text;
    std::optional<QString> actionTitle;  // no button without it
    std::function<void()> action;
};

} // namespace Lexmond
