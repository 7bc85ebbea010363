#pragma once

namespace Leafrin {

// The PDF tool's own checks: every notch job run on documents made for the
// run in a temporary folder, with a private pasteboard in place of the
// user's. Prints "PASS  name" or "FAIL  name  [detail]" per check; true when
// all passed. Takes a few seconds.
struct ChipChecks {
    static bool run();
};

} // namespace Leafrin
