#pragma once

#include <QString>

namespace Platform {

// The user's well-known folders, as absolute paths without a trailing slash.
struct Paths {
    static QString home();
    // Downloads (XDG). Created when missing; the home folder when it cannot
    // be created or written.
    static QString downloads();
    static QString desktop();
    static QString documents();
    // XDG data home ("Application Support" of the original platform).
    static QString dataHome();
    // XDG config home, where settings files live.
    static QString configHome();
    // XDG state home ($XDG_STATE_HOME, else ~/.local/state): what a run
    // leaves for the next one.
    static QString stateHome();
    // The shared temporary folder.
    static QString temporary();
    // A folder private to this user (mode 0700): $XDG_RUNTIME_DIR/kesp, else
    // a 0700 folder of our own in the temporary folder. Never a path another
    // user could have made for us.
    static QString privateFolder();
    // True when the current user can write into the folder.
    static bool isWritableFolder(const QString& path);
};

} // namespace Platform
