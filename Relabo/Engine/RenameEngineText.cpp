// The name helpers of the rename engine: splitting, templates, counters,
// inserting, extensions and letter case.
#include "Relabo/Engine/Characters.h"
#include "Relabo/Engine/Graphemes.h"
#include "Relabo/Engine/RenameEngine.h"

#include <limits>

namespace Relabo {
namespace {

constexpr qint64 maxPadding = 20;

void addLiteral(QList<Piece>& pieces, const QString& text)
{
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && pieces.last().kind == Piece::Kind::text)
        pieces.last().text += text;
    else
        pieces.append(Piece::literal(text));
}

} // namespace

NameParts RenameEngine::split(const QString& name, bool splitsExtension)
{
    if (!splitsExtension)
        return {name, {}};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {name, {}};
    const QString rest = name.mid(dot + 1);
    // A full stop followed by words ("Notes v2. Final draft") starts no extension.
    for (const char32_t c : rest.toUcs4()) {
        if (QChar::isSpace(c))
            return {name, {}};
    }
    return {name.left(dot), rest};
}

std::variant<QList<Piece>, RenameFailure> RenameEngine::compileTemplate(const QString& text)
{
    QList<Piece> pieces;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), at);
        if (open < 0) {
            addLiteral(pieces, text.mid(at));
            break;
        }
        addLiteral(pieces, text.mid(at, open - at));
        const qsizetype close = text.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0) {
            addLiteral(pieces, text.mid(open));
            break;
        }
        const QString token = text.mid(open + 1, close - open - 1).toLower();
        if (token == QLatin1String("name"))
            pieces.append(Piece::token(Piece::Kind::name));
        else if (token == QLatin1String("ext"))
            pieces.append(Piece::token(Piece::Kind::ext));
        else if (token == QLatin1String("n"))
            pieces.append(Piece::token(Piece::Kind::number));
        else if (token == QLatin1String("date"))
            pieces.append(Piece::token(Piece::Kind::date));
        else if (token == QLatin1String("parent"))
            pieces.append(Piece::token(Piece::Kind::parent));
        else
            return RenameFailure{QLatin1Char('{') + token +
                                 QStringLiteral("} isn't a token. Use {name}, {ext}, {n}, {date} or {parent}")};
        at = close + 1;
    }
    return pieces;
}

QString RenameEngine::number(qint64 counter, qint64 padding)
{
    // The magnitude as unsigned, so the smallest 64-bit number has one too.
    const quint64 magnitude = counter < 0 ? quint64(0) - quint64(counter) : quint64(counter);
    QString digits = QString::number(magnitude);
    const qint64 width = std::min(padding, maxPadding);
    if (width > digits.size())
        digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    return counter < 0 ? QLatin1Char('-') + digits : digits;
}

DatePattern RenameEngine::dateFormatter(const QString& pattern, const QTimeZone& zone)
{
    return DatePattern(pattern, zone);
}

QString RenameEngine::insert(const QString& text, const QString& stem, qint64 position)
{
    const QList<qsizetype> at = Graphemes::boundaries(stem);
    const qint64 characters = at.size() - 1;
    const qsizetype index = at[std::clamp<qint64>(position, 0, characters)];
    return stem.left(index) + text + stem.mid(index);
}

QString RenameEngine::cleanExtension(const QString& typed)
{
    QString cleaned = Characters::trimmedHorizontally(typed);
    qsizetype dots = 0;
    while (dots < cleaned.size() && cleaned.at(dots) == QLatin1Char('.'))
        ++dots;
    return cleaned.mid(dots);
}

QString RenameEngine::changeCase(const QString& stem, CaseMode mode)
{
    switch (mode) {
    case CaseMode::lower:
        return stem.toLower();
    case CaseMode::upper:
        return stem.toUpper();
    case CaseMode::title:
        return titleCase(stem);
    case CaseMode::snake:
    case CaseMode::kebab: {
        QStringList lowered;
        for (const QString& word : words(stem))
            lowered.append(word.toLower());
        return lowered.join(mode == CaseMode::snake ? QLatin1Char('_') : QLatin1Char('-'));
    }
    }
    return stem;
}

QString RenameEngine::titleCase(const QString& stem)
{
    QString out;
    out.reserve(stem.size());
    bool wordStart = true;
    for (const QString& character : Graphemes::split(stem)) {
        if (Characters::isLetterOrNumber(character)) {
            out += wordStart ? character.toUpper() : character.toLower();
            wordStart = false;
        } else {
            out += character;
            // An apostrophe stays inside its word: "world's", not "world'S".
            if (!Characters::isApostrophe(character))
                wordStart = true;
        }
    }
    return out;
}

QStringList RenameEngine::words(const QString& stem)
{
    const QStringList characters = Graphemes::split(stem);
    QStringList result;
    QString current;
    QString last;
    auto finish = [&] {
        if (!current.isEmpty())
            result.append(current);
        current.clear();
        last.clear();
    };
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QString& character = characters[i];
        if (Characters::isLetterOrNumber(character)) {
            if (!current.isEmpty() && Characters::isUpper(character)) {
                // "myFile" breaks before F; "HTMLFile" breaks before the F of "File".
                const bool nextIsLower = i + 1 < characters.size() && Characters::isLower(characters[i + 1]);
                if (Characters::isLower(last) || (Characters::isUpper(last) && nextIsLower))
                    finish();
            }
            current += character;
            last = character;
        } else if (!Characters::isApostrophe(character)) {
            finish();
        }
    }
    finish();
    return result;
}

bool RenameEngine::hasControlCharacter(const QString& character)
{
    for (const QChar c : character) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

} // namespace Relabo
