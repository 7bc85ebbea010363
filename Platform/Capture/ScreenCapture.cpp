#include "Platform/Capture/ScreenCapture.h"

#include "Platform/Capture/MemoryScreenCapture.h"
#include "Platform/Capture/PortalScreenCapture.h"
#include "Platform/Capture/X11ScreenCapture.h"

#include <QGuiApplication>

namespace Platform {

std::unique_ptr<ScreenCapture> ScreenCapture::make()
{
    if (qEnvironmentVariable("KESP_SCREEN_CAPTURE") == QLatin1String("memory"))
        return std::make_unique<MemoryScreenCapture>();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<X11ScreenCapture>();
    // Wayland and anything else: only the portal can take screenshots there.
    return std::make_unique<PortalScreenCapture>();
}

} // namespace Platform
