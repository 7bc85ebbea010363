#pragma once

#include <QString>

namespace Lexmond {

// The grabber's one-line status for the host and the panel's header. The
// shortcut is given as the desktop writes it.
struct StatusText {
    // No access wins; then a desktop without shortcuts (its reason); then a
    // shortcut held elsewhere; else "Ready · " and the shortcut.
    static QString make(const QString& shortcut, bool taken, bool hasAccess, const QString& shortcutsUnavailable = {});
};

} // namespace Lexmond
