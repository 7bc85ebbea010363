#include "Lexmond/SelfTest/Checks.h"

#include "Lexmond/Engine/LineJoining.h"
#include "Lexmond/Engine/ReadingOrder.h"
#include "Lexmond/SelfTest/TextCanvas.h"

namespace Lexmond {
namespace {

QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

// The three readings of one page: lines, smart and one paragraph.
struct PageReading {
    std::optional<Reading> reading;
    QString lines;

    QString smart() const { return reading ? assemble(reading->fragments, JoinMode::smart, true) : TextCanvas::failedText(); }
    QString single() const
    {
        return reading ? paragraph(orderBlocks(reading->fragments, true)) : TextCanvas::failedText();
    }
};

PageReading read(const QImage& page)
{
    PageReading result;
    result.lines = TextCanvas::readBack(page, &result.reading);
    return result;
}

} // namespace

void Checks::layout(Report& report)
{
    const QString helvetica = QStringLiteral("Helvetica");
    const QString left = QStringLiteral("Tides rise and fall twice a day because the ocean bulges on both sides of the planet at once.");
    const QString right =
        QStringLiteral("Sailors have always planned around them, leaving harbour on the ebb and returning with the flood.");
    const QStringList leftLines = TextCanvas::wrap(left, helvetica, 19, 320);
    const QStringList rightLines = TextCanvas::wrap(right, helvetica, 19, 320);
    {
        TextCanvas page(760, 260, TextCanvas::paper());
        page.stack(leftLines, helvetica, 19, TextCanvas::ink(), 30, 28);
        page.stack(rightLines, helvetica, 19, TextCanvas::ink(), 410, 28);
        report.check(QStringLiteral("layout: the test page really has several lines per column"),
                     leftLines.size() >= 3 && rightLines.size() >= 3);
        // Each check reads the page anew, as a user grabbing it again would.
        report.expectText(QStringLiteral("layout: two columns are read one after the other"), read(page.image()).lines,
                          (leftLines + rightLines).join(u'\n'));
        report.expectText(QStringLiteral("layout: two columns, smart join"), read(page.image()).smart(), left + QStringLiteral("\n\n") + right);
        report.expectText(QStringLiteral("layout: two columns, one paragraph"), read(page.image()).single(), left + u' ' + right);
    }
    {
        const QColor light = rgb(0.92, 0.92, 0.94);
        TextCanvas page(760, 320, rgb(0.12, 0.12, 0.14));
        const QString heading = QStringLiteral("The Evening Harbour Bulletin");
        page.line(heading, QStringLiteral("Georgia-Bold"), 34, light, 130, 22);
        page.stack(leftLines, helvetica, 19, light, 30, 96);
        page.stack(rightLines, helvetica, 19, light, 410, 96);
        report.expectText(QStringLiteral("layout: a heading over two columns, light on dark"), read(page.image()).lines,
                          (QStringList{heading} + leftLines + rightLines).join(u'\n'));
    }
    {
        const QString neue = QStringLiteral("HelveticaNeue");
        const QString first = QStringLiteral("Every grab is read on this computer. Nothing is uploaded and nothing is kept unless you ask for it.");
        const QString second = QStringLiteral("Drag over a paused video, a scanned page or a photo of a sign, then paste the words anywhere.");
        const QStringList p1 = TextCanvas::wrap(first, neue, 20, 540);
        const QStringList p2 = TextCanvas::wrap(second, neue, 20, 540);
        TextCanvas page(620, 300, TextCanvas::paper());
        double offset = page.stack(p1, neue, 20, TextCanvas::ink(), 36, 30);
        page.stack(p2, neue, 20, TextCanvas::ink(), 36, offset + 26);
        report.expectText(QStringLiteral("layout: two paragraphs, keep lines"), read(page.image()).lines, (p1 + p2).join(u'\n'));
        report.expectText(QStringLiteral("layout: two paragraphs, smart join keeps the break"), read(page.image()).smart(),
                          first + QStringLiteral("\n\n") + second);
        report.expectText(QStringLiteral("layout: two paragraphs, one paragraph"), read(page.image()).single(), first + u' ' + second);
    }
    {
        TextCanvas page(520, 170, TextCanvas::paper());
        const QList<QPair<QString, QString>> table = {{QStringLiteral("Name"), QStringLiteral("Maria Santos")},
                                                      {QStringLiteral("City"), QStringLiteral("Lisbon")},
                                                      {QStringLiteral("Plan"), QStringLiteral("Yearly")}};
        QStringList wanted;
        for (int r = 0; r < table.size(); ++r) {
            page.line(table[r].first, QStringLiteral("Helvetica-Bold"), 22, TextCanvas::ink(), 30, 24 + 44 * r);
            page.line(table[r].second, helvetica, 22, TextCanvas::ink(), 280, 24 + 44 * r);
            wanted.append(table[r].first + u' ' + table[r].second);
        }
        report.expectText(QStringLiteral("layout: a table of labels and values is read row by row"), read(page.image()).lines,
                          wanted.join(u'\n'));
    }
}

} // namespace Lexmond
