#pragma once

#include "Platform/Time/Clock.h"

#include <QString>

#include <chrono>
#include <functional>

namespace Loopra::SelfTest {

class CheckRecorder;

// Runs a self-test's work on a thread of its own while the calling thread
// serves its event loop, so checks can hop onto it. When the limit passes
// first, the recorder gives the run up at once (`name` fails with "took
// longer than …", the summary follows, then silence and the cancel flag),
// and the work is still waited for: nothing of it outlives the call, so the
// caller may remove what the work was writing into.
struct BoundedRun {
    // True when the work ended within the limit, as the clock counts it.
    static bool within(std::chrono::milliseconds limit, CheckRecorder& checks, const QString& name,
                       const std::function<void()>& work, const Platform::Clock& clock = Platform::Clock::system());
};

} // namespace Loopra::SelfTest
