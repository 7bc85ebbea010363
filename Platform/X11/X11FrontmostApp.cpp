#include "Platform/X11/X11FrontmostApp.h"

#include "Platform/Desktop/DesktopEntries.h"
#include "Platform/X11/ActiveWindow.h"

namespace Platform::X11 {

std::optional<FrontmostApp::App> X11FrontmostApp::current() const
{
    const auto active = ActiveWindow::current();
    if (!active)
        return std::nullopt;
    // The window class is a word of the program's; people know the
    // application by its desktop entry's name.
    const auto known = DesktopEntries::nameOf(active->identifier);
    return App{active->identifier, known.value_or(active->name)};
}

} // namespace Platform::X11
