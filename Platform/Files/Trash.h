#pragma once

#include <QString>
#include <optional>

namespace Platform {

// The freedesktop trash ("the bin").
struct Trash {
    // Moves the item to the bin and gives where it now lies, so that undo can
    // move it back; none when it could not be moved.
    static std::optional<QString> move(const QString& path);
    // Moves an item back from the bin to the place it came from. Fails rather
    // than replace something that now stands there.
    static bool restore(const QString& trashedPath, const QString& originalPath);
};

} // namespace Platform
