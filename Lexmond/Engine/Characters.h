#pragma once

#include <QString>
#include <QStringList>

namespace Lexmond {

// Text as a reader counts it: user-perceived characters (grapheme clusters),
// so "é" written as e and a combining accent is one character, as is an
// emoji made of several code points.
struct Characters {
    static QStringList of(const QString& text);
    static qsizetype count(const QString& text);
    // The first characters of the text, at most n of them.
    static QString first(const QString& text, qsizetype n);
    // The last character of the text; empty for an empty text.
    static QString last(const QString& text);
    // The first Unicode scalar of a character; 0 for an empty one.
    static char32_t scalar(const QString& character);
    static bool isLetter(const QString& character);
    static bool isLowerCaseLetter(const QString& character);
    static bool isNumber(const QString& character);
};

} // namespace Lexmond
