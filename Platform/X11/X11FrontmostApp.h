#pragma once

#include "Platform/Screens/FrontmostApp.h"

namespace Platform::X11 {

// The frontmost application as the window manager names its active window.
class X11FrontmostApp : public FrontmostApp {
public:
    std::optional<App> current() const override;

    // The application of a window class: remembered by its class, shown by
    // its desktop entry's name, else by the window's instance word.
    static App named(const QString& windowClass, const QString& instance);
};

} // namespace Platform::X11
