#pragma once

#include <memory>

namespace Platform {
class Clock;
class DisplayLink;
}

namespace CatchApp {

// What a shell view animates with: the time, the screen's refresh and the
// user's wish for less motion. Tests hand in a manual clock and link; without
// a clock the view runs on the system's clock, refresh and setting.
struct ViewMotion {
    std::shared_ptr<const Platform::Clock> clock;
    std::shared_ptr<Platform::DisplayLink> link;
    bool reduce = false;

    // The machine's clock, a timer at the screen's refresh, the desktop's setting.
    static ViewMotion system() { return {}; }
    // For pictures: nothing moves.
    static ViewMotion still();
};

} // namespace CatchApp
