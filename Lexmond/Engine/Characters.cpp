#include "Lexmond/Engine/Characters.h"

#include <QTextBoundaryFinder>

namespace Lexmond {

QStringList Characters::of(const QString& text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            characters.append(text.mid(start, end - start));
        start = end;
    }
    return characters;
}

qsizetype Characters::count(const QString& text)
{
    qsizetype n = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        if (finder.position() > start)
            ++n;
        start = finder.position();
    }
    return n;
}

QString Characters::first(const QString& text, qsizetype n)
{
    if (n <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        if (finder.position() > start && ++taken == n)
            return text.left(finder.position());
        start = finder.position();
    }
    return text;
}

QString Characters::last(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype start = finder.toPreviousBoundary();
    return start < 0 ? QString() : text.mid(start);
}

char32_t Characters::scalar(const QString& character)
{
    if (character.isEmpty())
        return 0;
    const QChar head = character.at(0);
    if (head.isHighSurrogate() && character.size() > 1 && character.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(head, character.at(1));
    return head.unicode();
}

bool Characters::isLetter(const QString& character)
{
    return !character.isEmpty() && QChar::isLetter(scalar(character));
}

bool Characters::isLowerCaseLetter(const QString& character)
{
    return !character.isEmpty() && QChar::isLower(scalar(character));
}

bool Characters::isNumber(const QString& character)
{
    return !character.isEmpty() && QChar::isNumber(scalar(character));
}

} // namespace Lexmond
