#pragma once

#include "ToolKit/Settings/DefaultsStore.h"

#include <QString>

namespace Platform {
class ScreenCapture;
}

namespace Lexmond {

// Whether the grabber may read the screen, and the remembered fact that the
// system was asked. X11 asks nothing: the screens can always be read there.
// Under Wayland the desktop's screenshot portal decides, and without one
// nothing can be read.
struct ScreenAccess {
    static bool granted(const Platform::ScreenCapture& capture);
    // "askedForScreenAccess." and the application's id, or "unbundled".
    static QString askedKey();
    static bool asked(const ToolKit::DefaultsStore& suite);
    // Remembers that the system was asked. The desktop has no settings
    // page for it, so there is nothing more to open.
    static void request(ToolKit::DefaultsStore& suite);
    // Whether a running program counts as this one: this process, or
    // another running copy with the same application id.
    static bool isOwnApp(qint64 processID, const QString& applicationID);
};

} // namespace Lexmond
