#pragma once

#include <functional>

namespace Kadrel {

// Runs jobs one after another, in the order given, away from the caller.
// The model hands its renders, exports and drop decoding to these, so tests
// can hold a job and run it when they choose.
class WorkQueue {
public:
    virtual ~WorkQueue() = default;
    virtual void submit(std::function<void()> job) = 0;
};

} // namespace Kadrel
