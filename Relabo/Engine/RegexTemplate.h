#pragma once

#include <QRegularExpression>
#include <QString>

namespace Relabo {

// Replacing every match of an expression by a replacement template: $0 is the
// whole match, $1 to $9 the groups (more digits are read while they still name
// a group), ${name} a named group, and a backslash takes the next character
// literally. A group that took no part in the match gives empty text.
struct RegexTemplate {
    static QString replaceAll(const QString& text, const QRegularExpression& expression, const QString& replacement);
    static QString expand(const QString& replacement, const QRegularExpressionMatch& match);
};

} // namespace Relabo
