#pragma once

#include <QString>

namespace Platform {

// File names for promised files come from the sending program. Before one is
// used inside a receiving folder it is made a plain name: no folders, no "..",
// nothing that could lead out of that folder.
struct PromisedName {
    // The sender's name as a plain file name, or the fallback when nothing
    // usable is left of it.
    static QString safe(const QString& suggested, const QString& fallback);
};

} // namespace Platform
