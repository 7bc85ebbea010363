#pragma once

#include <functional>

namespace Loopra::SelfTest {

// How often a wait looks at its condition, in milliseconds.
inline constexpr int conditionPoll = 20;

// Waits on a worker thread until a condition holds, looking at it on the main
// thread every 0.02 s: true as soon as it held once, false when the limit (in
// seconds) passed first. The condition is never looked at after the deadline,
// not even when the main thread was busy until then.
bool waitUntil(const std::function<bool()>& condition, double limit);

} // namespace Loopra::SelfTest
