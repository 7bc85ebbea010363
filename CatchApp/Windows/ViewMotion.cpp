#include "CatchApp/Windows/ViewMotion.h"

#include "Platform/Motion/ReduceMotion.h"
#include "Platform/Time/Clock.h"
#include "Platform/Time/TimerDisplayLink.h"

namespace CatchApp {

ViewMotion ViewMotion::system()
{
    // The machine's clock lives for the whole process.
    return {std::shared_ptr<const Platform::Clock>(&Platform::Clock::system(), [](const Platform::Clock*) {}),
            std::make_shared<Platform::TimerDisplayLink>(), Platform::ReduceMotion::system()};
}

ViewMotion ViewMotion::still()
{
    return {std::shared_ptr<const Platform::Clock>(&Platform::Clock::system(), [](const Platform::Clock*) {}), nullptr,
            true};
}

} // namespace CatchApp
