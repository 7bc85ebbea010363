#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Relabo {

// User-perceived characters (extended grapheme clusters), which is what rules
// count and cut: "é" written with a combining accent is one character, and so
// is a family emoji.
struct Graphemes {
    // The code-unit positions where characters start, then the text's length.
    static QList<qsizetype> boundaries(const QString& text);
    static QStringList split(const QString& text);
    static qsizetype count(const QString& text);
};

} // namespace Relabo
