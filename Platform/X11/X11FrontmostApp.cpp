#include "Platform/X11/X11FrontmostApp.h"

#include "Platform/Desktop/DesktopEntries.h"
#include "Platform/X11/ActiveWindow.h"

namespace Platform::X11 {

std::optional<FrontmostApp::App> X11FrontmostApp::current() const
{
    const auto active = ActiveWindow::current();
    if (!active)
        return std::nullopt;
    return named(active->identifier, active->name);
}

FrontmostApp::App X11FrontmostApp::named(const QString& windowClass, const QString& instance)
{
    // The window class is a word of the program's; people know the
    // application by its desktop entry's name.
    return App{windowClass, DesktopEntries::nameOf(windowClass).value_or(instance)};
}

} // namespace Platform::X11
