#pragma once

#include <QByteArray>

namespace Platform {

// Paths as the kernel names them in /proc (links resolved, no trailing
// slash), compared as bytes.
struct KernelPath {
    // Whether the path is the folder's, or lies below it.
    static bool liesIn(const QByteArray& path, const QByteArray& folder)
    {
        return !folder.isEmpty() &&
               (path == folder || (path.size() > folder.size() && path.startsWith(folder) && path[folder.size()] == '/'));
    }
};

} // namespace Platform
