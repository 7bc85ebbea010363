#include "Holdra/Shelf/KeptNames.h"

#include "Platform/Digest/Sha256.h"

#include <QTextBoundaryFinder>

namespace Holdra {
namespace {

// White space, line breaks and control characters (Cc and Cf) all become one space.
bool isSpaceLike(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
        return true;
    default:
        return false;
    }
}

bool isLineBreak(char32_t c)
{
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Offsets (in code units) of the grapheme boundaries of the text, 0 and its end included.
QList<qsizetype> boundaries(const QString& text)
{
    QList<qsizetype> result{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        result << finder.position();
    if (result.last() != text.size())
        result << text.size();
    return result;
}

QString trimmedSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

int KeptNames::characterCount(const QString& text)
{
    return text.isEmpty() ? 0 : static_cast<int>(boundaries(text).size() - 1);
}

QString KeptNames::safeFileName(const QString& text, const QString& fallback, int limit)
{
    QString result;
    bool inRun = false;
    const QList<uint> scalars = text.toUcs4();
    for (const uint scalar : scalars) {
        const char32_t c = scalar;
        if (c == U':' || c == U'/') {
            result += u'-';
            inRun = false;
        } else if (isSpaceLike(c)) {
            if (!inRun && !result.isEmpty())
                result += u' ';
            inRun = true;
        } else {
            result += QString::fromUcs4(&c, 1);
            inRun = false;
        }
    }
    while (result.startsWith(u'.'))
        result.remove(0, 1);
    result = trimmedSpaces(result);

    QList<qsizetype> cuts = boundaries(result);
    const int characters = static_cast<int>(cuts.size() - 1);
    if (characters > limit) {
        QString segment = result.left(cuts[limit]);
        // The last space, counted in characters from the start.
        const QList<qsizetype> segmentCuts = boundaries(segment);
        int lastSpace = -1;
        for (int i = 0; i + 1 < segmentCuts.size(); ++i)
            if (segment.mid(segmentCuts[i], segmentCuts[i + 1] - segmentCuts[i]) == u" ")
                lastSpace = i;
        if (lastSpace >= 0 && lastSpace >= limit / 2)
            segment = segment.left(segmentCuts[lastSpace]);
        result = trimmedSpaces(segment);
        cuts = boundaries(result);
    }
    // Long characters (emoji sequences, stacked marks) can pass the
    // character limit and still be too long for a file name.
    if (result.toUtf8().size() > maxBytes) {
        qsizetype keep = 0;
        for (qsizetype cut : cuts) {
            if (result.left(cut).toUtf8().size() > maxBytes)
                break;
            keep = cut;
        }
        result = trimmedSpaces(result.left(keep));
    }
    return result.isEmpty() ? fallback : result;
}

QString KeptNames::textBaseName(const QString& trimmed)
{
    QString line;
    const QList<uint> scalars = trimmed.toUcs4();
    for (const uint scalar : scalars) {
        const char32_t c = scalar;
        if (isLineBreak(c)) {
            if (!line.isEmpty())
                break;
            continue;
        }
        line += QString::fromUcs4(&c, 1);
    }
    return safeFileName(line, QStringLiteral("Text"), limit);
}

QString KeptNames::freeName(const QString& base, const QString& extension, const QSet<QString>& takenLowerCase)
{
    for (int counter = 1;; ++counter) {
        QString name = base;
        if (counter > 1)
            name += u' ' + QString::number(counter);
        name += u'.' + extension;
        if (!takenLowerCase.contains(name.toLower()))
            return name;
    }
}

QString KeptNames::hexDigest(const QByteArray& digest) { return Platform::Sha256::hex(digest); }

} // namespace Holdra
