#pragma once

#include "Platform/Time/Clock.h"

#include <chrono>
#include <functional>

namespace ToolKit {

// Lets synchronous self-test code wait for work that runs elsewhere, while
// the calling thread keeps serving its event loop, so work that hops back to
// that thread (queued calls, BlockingQueuedConnection) can finish.
struct SelfTestWait {
    // Runs the operation on a worker thread and returns once it has finished.
    // There is no time limit; callers bound their own work.
    static void run(std::function<void()> operation);

    // The same with an overall limit: answers true when the operation finished
    // within it. When the limit passes first, the answer is false at once and
    // the operation is left running on its own detached thread, so it must own
    // everything it touches (capture by value or shared pointer, never the
    // caller's stack). A hung step becomes a failure line, never a hung run.
    // The limit is counted on the clock given (the machine's by default).
    static bool within(std::chrono::milliseconds limit, std::function<void()> operation,
                       const Platform::Clock& clock = Platform::Clock::system());
};

} // namespace ToolKit
