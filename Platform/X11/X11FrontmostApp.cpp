#include "Platform/X11/X11FrontmostApp.h"

#include "Platform/X11/ActiveWindow.h"

namespace Platform::X11 {

std::optional<FrontmostApp::App> X11FrontmostApp::current() const
{
    const auto active = ActiveWindow::current();
    if (!active)
        return std::nullopt;
    return App{active->identifier, active->name};
}

} // namespace Platform::X11
