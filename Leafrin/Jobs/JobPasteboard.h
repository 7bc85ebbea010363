#pragma once

#include "Platform/Clipboard/Clipboard.h"

namespace Leafrin {

// The pasteboard the words job writes to: the system's clipboard, unless
// self-tests put a private one in its place while they run the jobs.
struct JobPasteboard {
    static Platform::Clipboard& current();
    // Puts another pasteboard in place (none: the system's again) and gives
    // the one that was there, so it can be put back.
    static Platform::Clipboard* replace(Platform::Clipboard* with);
};

} // namespace Leafrin
