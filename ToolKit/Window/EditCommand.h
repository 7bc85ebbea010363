#pragma once

#include <QKeySequence>
#include <QList>

namespace ToolKit {

// One item of a tool's Edit menu: its title, its keys, and the slot of the
// widget with the keyboard focus that it calls.
struct EditCommand {
    // None: a separator.
    const char* title;
    QKeySequence keys;
    const char* slot;

    // Undo, Redo, a separator, then Cut, Copy, Paste and Select All.
    static const QList<EditCommand>& all();
};

} // namespace ToolKit
