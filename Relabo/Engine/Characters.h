#pragma once

#include <QString>

namespace Relabo {

// Questions about one user-perceived character (a grapheme, given as text).
// A character is a letter or a number, or white space, by its first code point;
// upper and lower case follow the character's own mappings as well, so "É"
// written with a combining accent is upper case too.
struct Characters {
    static char32_t first(const QString& character);
    static bool isLetterOrNumber(const QString& character);
    static bool isUpper(const QString& character);
    static bool isLower(const QString& character);
    // Space separators and the tab; line breaks are not horizontal.
    static bool isHorizontalSpace(char32_t codePoint);
    static bool isApostrophe(const QString& character);
    // Horizontal white space cut from both ends.
    static QString trimmedHorizontally(const QString& text);
};

} // namespace Relabo
