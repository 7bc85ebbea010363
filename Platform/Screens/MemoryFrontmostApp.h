#pragma once

#include "Platform/Screens/FrontmostApp.h"

namespace Platform {

// The frontmost application as a test sets it.
class MemoryFrontmostApp : public FrontmostApp {
public:
    std::optional<App> current() const override { return app; }

    std::optional<App> app;
};

} // namespace Platform
