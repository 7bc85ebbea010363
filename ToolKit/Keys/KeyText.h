#pragma once

#include <QString>

namespace ToolKit {

// Shortcuts as a Linux desktop writes them. The tools describe their
// shortcuts with modifier glyphs ("⇧⌘Z"); people here read "Shift+Ctrl+Z".
// The command key is Ctrl, option is Alt, control is Super.
struct KeyText {
    // "⌘Z" → "Ctrl+Z", "⇧⌘Z" → "Shift+Ctrl+Z", "⌘⌫" → "Ctrl+Backspace",
    // "⌃⌥⌘E" → "Ctrl+Alt+Super+E". Modifiers come in the order Shift, Ctrl,
    // Alt, Super whatever order the glyphs had; a key written out ("Space") is kept as written.
    static QString fromGlyphs(const QString& glyphs);
    // A desktop-wide shortcut, as the shortcut registry grabs it: command is
    // the Super key and control is Ctrl ("⇧⌘2" → "Shift+Super+2",
    // "⌃⌥⌘T" → "Ctrl+Alt+Super+T").
    static QString fromGlobalGlyphs(const QString& glyphs);
    // A help text with its shortcut in brackets: "Open a file (Ctrl+O)".
    static QString help(const QString& text, const QString& glyphs);

private:
    static QString spelled(const QString& glyphs, bool global);
};

} // namespace ToolKit
