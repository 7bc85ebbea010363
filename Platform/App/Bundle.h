#pragma once

#include <QString>

namespace Platform {

// What the original platform kept in an application bundle: the name, the
// version and the resource folder. On Linux they come from the build and from
// where the executable is installed.
struct Bundle {
    static QString name();
    static QString version();
    static QString identifier();

    // The folder that holds Design/, Themes/, Symbols/ and the rest.
    // KESP_RESOURCES overrides it; else <prefix>/share/kesp beside the
    // installed binary; else the source tree's Resources/ (running from a build).
    static QString resourcesFolder();

    // True when the resources come from an installed tree (<prefix>/share/kesp).
    static bool isInstalled();
};

} // namespace Platform
