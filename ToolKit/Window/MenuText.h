#pragma once

#include <QString>

namespace ToolKit {

// The user's own words (a preset's name, a window's title holding a file
// name, an application's name) as the text of a menu item or a button. Qt
// reads an "&" there as the mark of a shortcut key: it hides the "&" and
// underlines the character after it, so "Tom & Jerry" showed as "Tom _Jerry".
// Every such text goes through here.
struct MenuText {
    // The text with each "&" doubled, which Qt shows as one "&".
    static QString literal(const QString& text);
};

} // namespace ToolKit
