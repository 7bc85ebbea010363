#pragma once

#include "Platform/Screens/FrontmostApp.h"

namespace Platform::X11 {

// The frontmost application as the window manager names its active window.
class X11FrontmostApp : public FrontmostApp {
public:
    std::optional<App> current() const override;
};

} // namespace Platform::X11
