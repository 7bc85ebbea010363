#pragma once

namespace Loopra {

// The video side's own quick checks, run by the tool's self-test: job lists,
// plan arithmetic, and every video job on a one-second movie made on the spot
// in a temporary folder. Prints "PASS  name" or "FAIL  name  detail" per check.
struct VideoSelfCheck {
    static bool run();
};

} // namespace Loopra
