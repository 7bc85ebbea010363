#include "CatchApp/Windows/ViewMotion.h"

#include "Platform/Time/Clock.h"

namespace CatchApp {

ViewMotion ViewMotion::still()
{
    return {std::shared_ptr<const Platform::Clock>(&Platform::Clock::system(), [](const Platform::Clock*) {}), nullptr,
            true};
}

} // namespace CatchApp
