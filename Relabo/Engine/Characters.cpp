#include "Relabo/Engine/Characters.h"

namespace Relabo {
namespace {

bool isSingleCodePoint(const QString& character)
{
    return character.size() == 1 || (character.size() == 2 && character.at(0).isHighSurrogate());
}

} // namespace

char32_t Characters::first(const QString& character)
{
    if (character.isEmpty())
        return 0;
    const QChar lead = character.at(0);
    if (lead.isHighSurrogate() && character.size() > 1 && character.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(lead, character.at(1));
    return lead.unicode();
}

bool Characters::isLetterOrNumber(const QString& character)
{
    return !character.isEmpty() && QChar::isLetterOrNumber(first(character));
}

bool Characters::isUpper(const QString& character)
{
    if (character.isEmpty())
        return false;
    if (isSingleCodePoint(character)) {
        const char32_t c = first(character);
        return QChar::isUpper(c) || (QChar::toUpper(c) == c && QChar::toLower(c) != c);
    }
    return character.toUpper() == character && character.toLower() != character;
}

bool Characters::isLower(const QString& character)
{
    if (character.isEmpty())
        return false;
    if (isSingleCodePoint(character)) {
        const char32_t c = first(character);
        return QChar::isLower(c) || (QChar::toLower(c) == c && QChar::toUpper(c) != c);
    }
    return character.toLower() == character && character.toUpper() != character;
}

bool Characters::isHorizontalSpace(char32_t codePoint)
{
    return codePoint == U'\t' || QChar::category(codePoint) == QChar::Separator_Space;
}

bool Characters::isApostrophe(const QString& character)
{
    return character == QStringLiteral("'") || character == QStringLiteral("\u2019");
}

QString Characters::trimmedHorizontally(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every space separator lies in the Basic Multilingual Plane.
    while (begin < end && isHorizontalSpace(text.at(begin).unicode()))
        ++begin;
    while (end > begin && isHorizontalSpace(text.at(end - 1).unicode()))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace Relabo
