#pragma once

#include <QString>
#include <optional>

namespace Platform {

// Keeps a damaged file of ours instead of writing over it: the file moves to
// a free name in its own folder, never replacing an earlier kept copy.
struct SetAside {
    // Moves the file to `wanted` (a name in the same folder), else to
    // "<stem> 2.<ext>", "<stem> 3.<ext>", …; gives the path it now has, none
    // when it could not be moved.
    static std::optional<QString> move(const QString& path, const QString& wanted);
    // "<name>.damaged.json", "<name>.damaged 2.json", … for "<name>.json".
    static std::optional<QString> damaged(const QString& path);
};

} // namespace Platform
