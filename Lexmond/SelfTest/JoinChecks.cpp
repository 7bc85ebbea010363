#include "Lexmond/SelfTest/Checks.h"

#include "Lexmond/Engine/LineJoining.h"
#include "Lexmond/Engine/ReadingOrder.h"

namespace Lexmond {

void Checks::join(Report& report)
{
    const QList<TextFragment> twoParagraphs = {
        fragment(QStringLiteral("The first paragraph starts here and"), 10, 10, 300, 20),
        fragment(QStringLiteral("runs on to a second line that is"), 10, 40, 300, 20),
        fragment(QStringLiteral("wrapped again."), 10, 70, 120, 20),
        fragment(QStringLiteral("The second paragraph is separate"), 10, 130, 300, 20),
        fragment(QStringLiteral("and also wraps onto the next one"), 10, 160, 300, 20),
        fragment(QStringLiteral("before it ends."), 10, 190, 130, 20),
    };
    QStringList lines;
    for (const TextFragment& piece : twoParagraphs)
        lines.append(piece.text);
    const auto smart = [](const QList<TextFragment>& fragments) { return assemble(fragments, JoinMode::smart, true); };

    report.expect(QStringLiteral("join: keep lines gives one line per line"), readText(twoParagraphs, true), lines.join(u'\n'));
    report.expect(QStringLiteral("join: one paragraph joins everything with single spaces"),
                  paragraph(orderBlocks(twoParagraphs, true)), lines.join(u' '));
    report.expect(QStringLiteral("join: smart joins wrapped lines and keeps the paragraph break"), smart(twoParagraphs),
                  QStringLiteral("The first paragraph starts here and runs on to a second line that is wrapped again.\n\n"
                                 "The second paragraph is separate and also wraps onto the next one before it ends."));
    report.expect(QStringLiteral("join: smart leaves deliberately short lines alone"),
                  smart({fragment(QStringLiteral("Maria Santos"), 10, 10, 110, 20),
                         fragment(QStringLiteral("14 Harbour Road"), 10, 40, 140, 20),
                         fragment(QStringLiteral("Lisbon"), 10, 70, 60, 20),
                         fragment(QStringLiteral("A long line that sets the width of the block"), 10, 100, 400, 20)}),
                  QStringLiteral("Maria Santos\n14 Harbour Road\nLisbon\nA long line that sets the width of the block"));
    report.expect(QStringLiteral("join: smart keeps list items on their own lines"),
                  smart({fragment(QStringLiteral("Things to bring along on the day:"), 10, 10, 300, 20),
                         fragment(QStringLiteral("• a charged laptop and its cable"), 10, 40, 300, 20),
                         fragment(QStringLiteral("• the signed form from last week"), 10, 70, 300, 20),
                         fragment(QStringLiteral("3. anything else you might need"), 10, 100, 300, 20)}),
                  QStringLiteral("Things to bring along on the day:\n• a charged laptop and its cable\n"
                                 "• the signed form from last week\n3. anything else you might need"));
    report.expect(QStringLiteral("join: smart keeps a heading apart from the text under it"),
                  smart({fragment(QStringLiteral("Release notes"), 10, 10, 300, 40),
                         fragment(QStringLiteral("This version fixes the crash when"), 10, 62, 300, 20),
                         fragment(QStringLiteral("opening very large files."), 10, 90, 200, 20)}),
                  QStringLiteral("Release notes\nThis version fixes the crash when opening very large files."));
    report.expect(QStringLiteral("join: smart joins inside each column and separates the columns"),
                  smart({fragment(QStringLiteral("The left column is wrapped"), 10, 10, 280, 20),
                         fragment(QStringLiteral("over two lines."), 10, 40, 150, 20),
                         fragment(QStringLiteral("The right column is wrapped"), 360, 10, 280, 20),
                         fragment(QStringLiteral("over two lines as well."), 360, 40, 220, 20)}),
                  QStringLiteral("The left column is wrapped over two lines.\n\nThe right column is wrapped over two lines as well."));
    report.expect(QStringLiteral("join: a word hyphenated across lines is put back together"),
                  joinWrapped(QStringLiteral("optical character recog-"), QStringLiteral("nition is offline")),
                  QStringLiteral("optical character recognition is offline"));
    report.expect(QStringLiteral("join: a dash before a capital or a number is kept"),
                  joinWrapped(QStringLiteral("pages 12-"), QStringLiteral("15 and the A-")), QStringLiteral("pages 12- 15 and the A-"));
    report.expect(QStringLiteral("join: Chinese and Japanese lines join without a space"),
                  joinWrapped(QStringLiteral("今日は天気が"), QStringLiteral("いいですね")), QStringLiteral("今日は天気がいいですね"));
    report.expect(QStringLiteral("join: ordinary lines join with one space"), joinWrapped(QStringLiteral("one"), QStringLiteral("two")),
                  QStringLiteral("one two"));
}

} // namespace Lexmond
