#pragma once

#include "Platform/Motion/Curve.h"

namespace Catch {

// The curves the side panel moves along. A stage change carries its own
// curve: the face's pose and arms move to the new stage along it, the old
// card fades out and the new one fades in along it. Under reduce motion
// every change lands at once.
struct SideMotion {
    // Waiting and near, either way.
    static Platform::Curve near() { return Platform::Curve::spring(0.3, 0.72); }
    // The choice list after a drop with several jobs.
    static Platform::Curve choosing() { return Platform::Curve::spring(0.34, 0.78); }
    // A job's outcome: done, failed, undone.
    static Platform::Curve outcome() { return Platform::Curve::spring(0.32, 0.75); }
    // A job set off.
    static Platform::Curve working() { return Platform::Curve::ease(0.2); }
    // The pointer coming onto a spot or the face.
    static Platform::Curve pointer() { return Platform::Curve::spring(0.22, 0.62); }
};

} // namespace Catch
