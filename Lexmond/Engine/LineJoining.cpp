#include "Lexmond/Engine/LineJoining.h"

#include "Lexmond/Engine/Characters.h"
#include "Lexmond/Engine/ReadingOrder.h"

#include <algorithm>

namespace Lexmond {
namespace {

// Ratios of neighbouring line heights beyond which the text size changed.
constexpr double sizeChange = 1.4;

bool isLineEndHyphen(const QString& character)
{
    return character == u"-" || character == QStringView(u"\u00AD");
}

bool isBullet(const QString& character)
{
    static const QStringList bullets = Characters::of(QStringLiteral("•◦▪‣·*–—-"));
    return bullets.contains(character);
}

} // namespace

QString assemble(const QList<TextFragment>& fragments, JoinMode mode, bool columns)
{
    const Layout layout = orderBlocks(fragments, columns);
    switch (mode) {
    case JoinMode::lines:
        return flatten(layout).join(QLatin1Char('\n'));
    case JoinMode::smart: {
        QStringList blocks;
        for (const Block& block : layout)
            blocks.append(smartJoin(block));
        return blocks.join(QStringLiteral("\n\n"));
    }
    case JoinMode::paragraph:
        return paragraph(layout);
    }
    return {};
}

int lineCount(const QList<TextFragment>& fragments, bool columns)
{
    int count = 0;
    for (const Block& block : orderBlocks(fragments, columns))
        count += int(block.size());
    return count;
}

QStringList flatten(const Layout& layout)
{
    QStringList texts;
    for (const Block& block : layout)
        for (const TextLine& line : block)
            texts.append(line.text);
    return texts;
}

QString joinWrapped(const QString& text, const QString& next)
{
    if (text.isEmpty() || next.isEmpty())
        return text + next;
    const QString last = Characters::last(text);
    const QString head = Characters::first(next, 1);
    if (isLineEndHyphen(last)) {
        const QString stem = text.chopped(last.size());
        if (!stem.isEmpty() && Characters::isLetter(Characters::last(stem))
            && Characters::isLowerCaseLetter(head))
            return stem + next;
    }
    if (isCJK(last) && isCJK(head))
        return text + next;
    return text + QLatin1Char(' ') + next;
}

QString paragraph(const Layout& layout)
{
    QString text;
    for (const QString& line : flatten(layout))
        text = joinWrapped(text, line);
    return text;
}

QString smartJoin(const Block& block)
{
    if (block.isEmpty())
        return {};
    QString result = block.first().text;

    double R = block.first().box.right();
    QList<double> heights;
    for (const TextLine& line : block) {
        R = std::max(R, line.box.right());
        heights.append(line.box.height());
    }
    const double h = median(heights);

    QList<double> gaps;
    for (qsizetype i = 1; i < block.size(); ++i)
        gaps.append(block[i].box.top() - block[i - 1].box.bottom());
    std::sort(gaps.begin(), gaps.end());
    const double unit = gaps.size() <= 2 ? 0.35 * h : gaps[gaps.size() / 4];
    const double paragraphGap = 0.6 * h + unit;

    for (qsizetype i = 1; i < block.size(); ++i) {
        const TextLine& prev = block[i - 1];
        const TextLine& next = block[i];
        if (next.box.top() - prev.box.bottom() > paragraphGap) {
            result += QStringLiteral("\n\n") + next.text;
            continue;
        }
        const double ratio = next.box.height() / std::max(prev.box.height(), 1.0);
        if (ratio > sizeChange || ratio < 1 / sizeChange || startsListItem(next.text)) {
            result += QLatin1Char('\n') + next.text;
            continue;
        }
        const QStringList words = next.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString word = words.isEmpty() ? next.text : words.first();
        const double charWidth = next.box.width() / std::max(double(Characters::count(next.text)), 1.0);
        if (1.25 * charWidth * double(Characters::count(word) + 1) < R - prev.box.right()) {
            result += QLatin1Char('\n') + next.text;
            continue;
        }
        result = joinWrapped(result, next.text);
    }
    return result;
}

bool startsListItem(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QStringList head = Characters::of(Characters::first(text, 2));
    if (head.size() >= 2 && isBullet(head[0]) && head[1] == u" ")
        return true;
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QString token = space < 0 ? text : text.left(space);
    const QStringList characters = Characters::of(token);
    if (characters.size() < 2 || characters.size() > 4 || token.size() >= text.size())
        return false;
    const QString last = characters.last();
    if (last != u"." && last != u")")
        return false;
    const QStringList body = characters.mid(0, characters.size() - 1);
    if (std::all_of(body.begin(), body.end(), [](const QString& c) { return Characters::isNumber(c); }))
        return true;
    return body.size() == 1 && Characters::isLetter(body.first());
}

bool isCJK(const QString& text)
{
    if (text.isEmpty())
        return false;
    const char32_t c = Characters::scalar(text);
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF)
        || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

} // namespace Lexmond
