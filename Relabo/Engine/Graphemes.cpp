#include "Relabo/Engine/Graphemes.h"

#include <QTextBoundaryFinder>

namespace Relabo {
namespace {

// Below U+0300 every code unit is a character of its own, except a carriage
// return followed by a line feed; most names take this quick road.
bool oneUnitPerCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x300 || c == QLatin1Char('\r'))
            return false;
    }
    return true;
}

} // namespace

QList<qsizetype> Graphemes::boundaries(const QString& text)
{
    QList<qsizetype> result;
    if (oneUnitPerCharacter(text)) {
        result.reserve(text.size() + 1);
        for (qsizetype i = 0; i <= text.size(); ++i)
            result.append(i);
        return result;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    result.append(0);
    while (finder.toNextBoundary() != -1) {
        const qsizetype at = finder.position();
        if (at > result.last())
            result.append(at);
    }
    if (result.last() != text.size())
        result.append(text.size());
    return result;
}

QStringList Graphemes::split(const QString& text)
{
    const QList<qsizetype> at = boundaries(text);
    QStringList characters;
    characters.reserve(at.size());
    for (qsizetype i = 0; i + 1 < at.size(); ++i)
        characters.append(text.mid(at[i], at[i + 1] - at[i]));
    return characters;
}

qsizetype Graphemes::count(const QString& text) { return boundaries(text).size() - 1; }

} // namespace Relabo
