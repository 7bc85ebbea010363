#pragma once

#include <functional>

namespace ToolKit {

// Lets synchronous self-test code wait for work that runs elsewhere, while
// the calling thread keeps serving its event loop, so work that hops back to
// that thread (queued calls, BlockingQueuedConnection) can finish.
struct SelfTestWait {
    // Runs the operation on a worker thread and returns once it has finished.
    // There is no time limit; callers bound their own work.
    static void run(std::function<void()> operation);
};

} // namespace ToolKit
