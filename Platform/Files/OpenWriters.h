#pragma once

#include <optional>

namespace Platform {

// Whether anybody has a file open to write now, where the kernel can tell:
// it grants a read lease only on a file nobody has open for writing. An open
// seen by nobody (made before a watch was in place, or lost when a watch's
// queue overflowed) is found so, and so is one whose close was lost.
struct OpenWriters {
    // For the name in the open folder (AT_FDCWD: a path), never through a
    // link. None where the kernel cannot tell: a file of another owner,
    // leases turned off, a file system without them. The look opens the
    // file to read, and closes it: `opened` (when given) says whether it
    // did, as a watch on its folder is told of both.
    static std::optional<bool> any(int folder, const char* name, bool* opened = nullptr);
};

} // namespace Platform
