#include "Lexmond/SelfTest/Checks.h"

#include "Lexmond/Engine/LineJoining.h"
#include "Lexmond/Engine/ReadingOrder.h"

#include <QDir>
#include <QUuid>

namespace Lexmond {
namespace {

QList<TextFragment> column(const QString& word, double x, double top, int lines)
{
    QList<TextFragment> fragments;
    for (int k = 1; k <= lines; ++k)
        fragments.append(Checks::fragment(word + QStringLiteral(" line number %1 of the column").arg(k), x,
                                          top + 30 * (k - 1), 280, 20));
    return fragments;
}

QStringList texts(const QList<TextFragment>& fragments)
{
    QStringList list;
    for (const TextFragment& fragment : fragments)
        list.append(fragment.text);
    return list;
}

// Follows a failure's detail, so a failed random order can be replayed.
QString seedNote(quint32 seed) { return QStringLiteral(" (order seed %1)").arg(seed); }

} // namespace

TextFragment Checks::fragment(const QString& text, double x, double y, double width, double height)
{
    return {text, QRectF(x, y, width, height)};
}

QString Checks::readText(const QList<TextFragment>& fragments, bool columns)
{
    return flatten(orderBlocks(fragments, columns)).join(u'\n');
}

QStringList Checks::rows(const QList<TextFragment>& first, const QList<TextFragment>& second)
{
    QStringList list;
    for (qsizetype i = 0; i < std::min(first.size(), second.size()); ++i)
        list.append(first.at(i).text + u' ' + second.at(i).text);
    return list;
}

bool Checks::sensibleSize(double width, double height)
{
    return width >= 300 && width <= 1200 && height >= 200 && height <= 1400;
}

QString Checks::runFolder()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("Lexmond-selftest-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

void Checks::order(Report& report)
{
    report.expect(QStringLiteral("order: lines come out top to bottom whatever order they arrive in"),
                  readText({fragment(QStringLiteral("third"), 10, 70, 200, 20), fragment(QStringLiteral("first"), 10, 10, 200, 20),
                            fragment(QStringLiteral("fourth"), 10, 100, 200, 20),
                            fragment(QStringLiteral("second"), 10, 40, 200, 20)},
                           true),
                  QStringLiteral("first\nsecond\nthird\nfourth"));
    const QList<TextFragment> row = {fragment(QStringLiteral("world"), 120, 13, 80, 20),
                                     fragment(QStringLiteral("hello"), 10, 10, 80, 20),
                                     fragment(QStringLiteral("below"), 10, 40, 80, 20)};
    report.expect(QStringLiteral("order: pieces on the same row are read left to right"), readText(row, true),
                  QStringLiteral("hello world\nbelow"));
    report.expect(QStringLiteral("order: line count matches the rows"), lineCount(row, true), 2);
    report.expect(QStringLiteral("order: nothing in, nothing out"), assemble({}, JoinMode::smart, true), QString());
    report.expect(QStringLiteral("order: a single fragment is returned as is"),
                  paragraph(orderBlocks({fragment(QStringLiteral("alone"), 5, 5, 60, 20)}, true)), QStringLiteral("alone"));
}

void Checks::columns(Report& report, quint32 seed)
{
    const QList<TextFragment> left = column(QStringLiteral("left"), 10, 10, 4);
    const QList<TextFragment> right = column(QStringLiteral("right"), 360, 10, 4);
    QList<TextFragment> rowsRightFirst;
    for (int k = 0; k < 4; ++k)
        rowsRightFirst << right.at(k) << left.at(k);
    const QStringList leftThenRight = texts(left) + texts(right);

    report.expect(QStringLiteral("columns: the left column is read before the right"), readText(rowsRightFirst, true),
                  leftThenRight.join(u'\n'));
    report.expect(QStringLiteral("columns: with column reading off, rows are read straight across"),
                  readText(rowsRightFirst, false), rows(left, right).join(u'\n'));

    {
        const QList<TextFragment> lowLeft = column(QStringLiteral("left"), 10, 60, 4);
        const QList<TextFragment> lowRight = column(QStringLiteral("right"), 360, 60, 4);
        QList<TextFragment> input = shuffled(lowLeft + lowRight, seed);
        const TextFragment heading = fragment(QStringLiteral("A heading across both columns"), 120, 10, 400, 28);
        input.append(heading);
        const QString wanted = (QStringList{heading.text} + texts(lowLeft) + texts(lowRight)).join(u'\n');
        const QString got = readText(input, true);
        report.expect(QStringLiteral("columns: a heading across both columns comes first"), got, wanted, seedNote(seed));
    }
    {
        const TextFragment closing = fragment(QStringLiteral("A closing line across both columns"), 60, 200, 520, 20);
        report.expect(QStringLiteral("columns: a full-width line below the columns comes last"),
                      readText(QList<TextFragment>{closing} + rowsRightFirst, true),
                      (leftThenRight + QStringList{closing.text}).join(u'\n'));
    }
    {
        const QList<TextFragment> middle = column(QStringLiteral("middle"), 360, 10, 4);
        const QList<TextFragment> far = column(QStringLiteral("far"), 710, 10, 4);
        const QString wanted = (texts(left) + texts(middle) + texts(far)).join(u'\n');
        const QString got = readText(shuffled(far + left + middle, seed + 1), true);
        report.expect(QStringLiteral("columns: three columns are read left, middle, right"), got, wanted, seedNote(seed));
    }
    {
        const QList<TextFragment> form = {
            fragment(QStringLiteral("Name"), 10, 10, 60, 20),   fragment(QStringLiteral("Maria Santos"), 200, 10, 130, 20),
            fragment(QStringLiteral("City"), 10, 40, 50, 20),   fragment(QStringLiteral("Lisbon"), 200, 40, 70, 20),
            fragment(QStringLiteral("Plan"), 10, 70, 50, 20),   fragment(QStringLiteral("Yearly"), 200, 70, 70, 20),
        };
        const QString wanted = QStringLiteral("Name Maria Santos\nCity Lisbon\nPlan Yearly");
        const QString got = readText(shuffled(form, seed + 2), true);
        report.expect(QStringLiteral("columns: labels and their values are read across, not as two columns"), got, wanted, seedNote(seed));
    }
    {
        const QList<TextFragment> article = column(QStringLiteral("article"), 200, 10, 5);
        const QList<TextFragment> sidebar = {fragment(QStringLiteral("Inbox"), 10, 10, 70, 20),
                                             fragment(QStringLiteral("Drafts"), 10, 54, 70, 20),
                                             fragment(QStringLiteral("Sent"), 10, 98, 70, 20)};
        const QString wanted = (texts(sidebar) + texts(article)).join(u'\n');
        const QString got = readText(shuffled(article + sidebar, seed + 3), true);
        report.expect(QStringLiteral("columns: a sidebar is read before the content beside it"), got, wanted, seedNote(seed));
    }
    report.expect(QStringLiteral("columns: one column with ragged line ends stays one column"),
                  qsizetype(orderBlocks({fragment(QStringLiteral("a long first line of text"), 10, 10, 400, 20),
                                         fragment(QStringLiteral("short"), 10, 40, 80, 20),
                                         fragment(QStringLiteral("another long line of text"), 10, 70, 390, 20),
                                         fragment(QStringLiteral("end"), 10, 100, 50, 20)},
                                        true)
                                .size()),
                  qsizetype(1));
}

} // namespace Lexmond
