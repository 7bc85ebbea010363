#pragma once

#include <memory>

namespace Platform {
class Clock;
class DisplayLink;
}

namespace Kadrel {

// How the framer's views move: the clock and display link they read, and
// whether moves land at once (less motion, or a still picture). Empty: the
// system's clock, a display link of the view's own and the desktop's setting.
struct MotionContext {
    const Platform::Clock* clock = nullptr;
    std::shared_ptr<Platform::DisplayLink> link;
    bool jump = false;

    static MotionContext still()
    {
        MotionContext motion;
        motion.jump = true;
        return motion;
    }
};

} // namespace Kadrel
