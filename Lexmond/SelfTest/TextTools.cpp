/*
 * Prepares texts for comparison and counts how far apart two of them are. The distance works on
 * graphemes and not on UTF-16 units, so a letter with a separate combining accent costs one edit.
 * It doesn't normalise by itself: a caller that wants spacing ignored does that to both texts
 * first.
 */
#include "Lexmond/SelfTest/TextTools.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace Lexmond {
namespace {

QStringList graphemes(const QString& text)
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

} // namespace

QString TextTools::normalise(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = line.split(u' ', Qt::SkipEmptyParts).join(u' ');
    return lines.join(u'\n').trimmed();
}

int TextTools::editDistance(const QString& a, const QString& b)
{
    const QStringList left = graphemes(a);
    const QStringList right = graphemes(b);
    if (left.isEmpty() || right.isEmpty())
        return int(std::max(left.size(), right.size()));
    QList<int> row(right.size() + 1);
    for (int j = 0; j <= right.size(); ++j)
        row[j] = j;
    for (int i = 0; i < left.size(); ++i) {
        QList<int> next(right.size() + 1);
        next[0] = i + 1;
        // Row holds the distances from the first i characters on the left to each prefix on the
        // right. The three candidates drop a left character, add a right one, or pair the two,
        // free when equal: "cat" to "cut" gives 1.
        for (int j = 0; j < right.size(); ++j)
            next[j + 1] = std::min({row[j + 1] + 1, next[j] + 1, row[j] + (left[i] == right[j] ? 0 : 1)});
        row = next;
    }
    return row.last();
}

void TextTools::remove(const QString& path)
{
    const QFileInfo info(path);
    // A link to a folder is removed as a link; going through it would empty the folder it points
    // to.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace Lexmond
