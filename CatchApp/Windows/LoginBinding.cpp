#include "CatchApp/Windows/LoginBinding.h"

#include "Platform/Desktop/Autostart.h"

#include <QCoreApplication>

namespace CatchApp {

LoginBinding LoginBinding::system()
{
    return {[] { return Platform::Autostart::isEnabled(); },
            [](bool on) { Platform::Autostart::setEnabled(on, QCoreApplication::applicationFilePath()); }};
}

LoginBinding LoginBinding::alwaysOn()
{
    return {[] { return true; }, [](bool) {}};
}

} // namespace CatchApp
