/*
 * Checks that a wrapping label gets the height its lines need from the layouts around it, and how
 * it breaks and cuts its text when it does not. The layout tests put a long help text into a
 * window, settle it at a fixed size, and compare the label's height and shown lines with what
 * heightForWidth and linesAt give for the width it received. The other tests use a label without a
 * layout and choose the width themselves. Expected values come mostly from the label's own
 * measurements, so they do not depend on the installed font.
 */
#include "DesignTest.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/FrostStack.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace ToolKit {
namespace {

using Testing::DesignTest;
using Testing::inkedPixels;

class LabelWrap : public DesignTest {};

const QString helpText = QStringLiteral(
    "Each one is moved to the Trash and the converted file takes its place, under the same name, "
    "so links to it keep working.");

// Lifts the line limit, since 0 lets the label use as many lines as it needs. The label is
// returned without a parent, so the caller has to put it into a layout, whose widget then owns and
// deletes it.
FrostLabel* wrapping(const QString& text)
{
    auto* label = new FrostLabel(text, FrostText::detail, Frost::Token::secondary);
    label->setMaximumLines(0);
    return label;
}

// The places a help text sits in the windows: a card in a scrolling column,
// a callout, a row beside a symbol, a narrow sidebar.
struct Place {
    const char* name;
    // Puts the label into a new widget tree and returns its top widget. The caller owns that
    // widget, and deleting it deletes the label too.
    std::function<QWidget*(FrostLabel*)> build;
    QSize window;
};

const Place places[] = {
    {"card in a scroll area",
     [](FrostLabel* label) {
         auto* scroll = new QScrollArea;
         // Lets the content follow the width of the viewport, so the label's wrapping width comes
         // from the window; otherwise the content would keep a size of its own.
         scroll->setWidgetResizable(true);
         auto* content = new QWidget;
         QVBoxLayout* column = FrostStack::column(8, content);
         auto* card = new FrostCard(Frost::cardPadding(), Frost::cardRadius());
         card->contentLayout()->addWidget(label);
         column->addWidget(card);
         // The stretch takes the spare height. Without it the card could be pulled taller than its
         // text, and a label that reports too little height would still pass.
         column->addStretch(1);
         scroll->setWidget(content);
         return scroll;
     },
     {260, 400}},
    {"row beside a symbol, aligned at the top",
     [](FrostLabel* label) {
         auto* row = new QWidget;
         QHBoxLayout* line = FrostStack::row(12, row);
         auto* symbol = new QWidget;
         symbol->setFixedSize(22, 22);
         line->addWidget(symbol, 0, Qt::AlignTop);
         auto* texts = new QWidget;
         QVBoxLayout* column = FrostStack::column(2, texts);
         column->addWidget(new FrostLabel(QStringLiteral("In place of the originals"), FrostText::body,
                                          Frost::Token::text));
         column->addWidget(label);
         // An aligned widget is given its own height rather than that of the whole row, so the
         // height for the wrapped lines has to pass up through both nested layouts.
         line->addWidget(texts, 1, Qt::AlignTop);
         auto* window = new QWidget;
         QVBoxLayout* outer = FrostStack::column(0, window);
         outer->addWidget(row);
         outer->addStretch(1);
         return window;
     },
     {240, 300}},
    {"sidebar column squeezed by its neighbours",
     [](FrostLabel* label) {
         auto* window = new QWidget;
         QVBoxLayout* column = FrostStack::column(10, window);
         for (int i = 0; i < 3; ++i) {
             auto* block = new QWidget;
             // The three blocks hold 120 of the 400 pixels whatever the label asks for, so the
             // label must claim its height beside neighbours that do not give way.
             block->setMinimumHeight(40);
             column->addWidget(block);
         }
         column->addWidget(label);
         column->addStretch(1);
         return window;
     },
     {200, 400}},
};

TEST_F(LabelWrap, AWrappingLabelGetsTheHeightOfItsLinesInEveryLayout)
{
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        FrostLabel* label = wrapping(helpText);
        std::unique_ptr<QWidget> window(place.build(label));
        settle(*window, place.window);
        ASSERT_GT(label->width(), 0);
        const int lines = static_cast<int>(label->linesAt(label->width()).size());
        // Guards the fixture: a text that fitted on one line would meet the height checks below
        // without wrapping at all.
        EXPECT_GE(lines, 3);
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_EQ(label->shownLines(), label->linesAt(label->width()));
    }
}

TEST_F(LabelWrap, ACalloutsMessageShowsAllItsLines)
{
    QWidget window;
    QVBoxLayout* column = FrostStack::column(8, &window);
    auto* callout = new FrostCallout(QStringLiteral("exclamationmark.triangle.fill"),
                                     QStringLiteral("This replaces your originals"), helpText, FrostTone::warning);
    column->addWidget(callout);
    column->addStretch(1);
    settle(window, QSize(260, 400));
    FrostLabel* message = callout->messageLabel();
    ASSERT_NE(message, nullptr);
    EXPECT_GE(message->linesAt(message->width()).size(), 3);
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    // The least height the label asks for is that of its lines at its width.
    EXPECT_EQ(message->minimumSizeHint().height(), message->heightForWidth(message->width()));
}

TEST_F(LabelWrap, WithoutRoomItShowsWholeLinesFromTheTopAndCutsTheLastAtItsEnd)
{
    FrostLabel label(helpText, FrostText::detail, Frost::Token::text);
    label.setMaximumLines(0);
    const int width = 200;
    // The height of one line is the full height divided by the number of lines, for example 60 / 4
    // = 15. It assumes that the label adds no height beyond its lines.
    const int lineHeight = label.heightForWidth(width) / static_cast<int>(label.linesAt(width).size());
    ASSERT_GE(label.linesAt(width).size(), 3);

    // Room for one line and a half: one whole line, ending in an ellipsis.
    const QImage squeezed = grab(label, QSize(width, lineHeight * 3 / 2));
    ASSERT_EQ(label.shownLines().size(), 1);
    EXPECT_TRUE(label.shownLines().first().endsWith(QChar(0x2026)));
    EXPECT_TRUE(label.shownLines().first().startsWith(QStringLiteral("Each one")));
    // Drawn in the top line only (a descender may touch its last row): nothing
    // below it, and no line cut through.
    EXPECT_GT(inkedPixels(squeezed.copy(0, 0, width, lineHeight)), 0);
    // The copy skips one row below the first line for the descender. With a line height of 15 and
    // an image 22 high it covers rows 16 to 21, which is 22 - 15 - 1 = 6 rows.
    EXPECT_EQ(inkedPixels(squeezed.copy(0, lineHeight + 1, width, squeezed.height() - lineHeight - 1)), 0);

    // Room for two lines: the first whole, the second cut at its end.
    grab(label, QSize(width, lineHeight * 2));
    ASSERT_EQ(label.shownLines().size(), 2);
    EXPECT_EQ(label.shownLines().first(), label.linesAt(width).first());
    EXPECT_TRUE(label.shownLines().last().endsWith(QChar(0x2026)));

    // Room for all: every line, none cut.
    grab(label, QSize(width, label.heightForWidth(width)));
    EXPECT_EQ(label.shownLines(), label.linesAt(width));
}

TEST_F(LabelWrap, AtTheWidthItAsksForAWrappingLabelKeepsItsTextOnOneLine)
{
    // Short texts in every style: the width a label asks for is the width
    // its own line breaker needs, which for some texts is a pixel more than
    // the font's advance.
    const QStringList texts{QStringLiteral("No images yet"), QStringLiteral("Date, camera and GPS are left out"),
                            QStringLiteral("Saved 70 MB (94%) on 7 of 8 images \u00B7 1 failed")};
    for (const FrostText style : {FrostText::body, FrostText::detail, FrostText::caption}) {
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            FrostLabel label(text, style, Frost::Token::text);
            label.setMaximumLines(0);
            // Feeds the width the label asks for back into its line breaker. A hint even one pixel
            // short would push the last word onto a second line.
            EXPECT_EQ(label.linesAt(label.sizeHint().width()), QStringList{text});
        }
    }
}

TEST_F(LabelWrap, ABalancedLabelLeavesNoWordAloneAndTakesNoMoreLines)
{
    const struct {
        QString text;
        QString allButLast;  // what fits on the first line, the last word wrapping alone
    } table[] = {
        {QStringLiteral("Date, camera and GPS are left out"), QStringLiteral("Date, camera and GPS are left")},
        {helpText, QString()},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text.toStdString());
        FrostLabel plain(row.text, FrostText::detail, Frost::Token::text);
        plain.setMaximumLines(0);
        FrostLabel balanced(row.text, FrostText::detail, Frost::Token::text);
        balanced.setMaximumLines(0);
        balanced.setBalanced(true);
        // Without allButLast the width is simply 200. Otherwise the measured text is rounded up
        // and given 3 pixels of slack, for example 150.2 to 151 to 154: enough for the line
        // breaker to keep those words together, too little for a space and "out".
        const int width = row.allButLast.isEmpty()
                              ? 200
                              : static_cast<int>(std::ceil(QFontMetricsF(plain.font()).horizontalAdvance(row.allButLast))) + 3;
        const QStringList before = plain.linesAt(width);
        const QStringList after = balanced.linesAt(width);
        if (!row.allButLast.isEmpty()) {
            // If the plain label did not strand the word, the balanced one would have nothing to
            // mend and the checks below would prove little.
            ASSERT_EQ(before.last(), QStringLiteral("out")) << "the fixture leaves a word alone";
        }
        EXPECT_EQ(after.size(), before.size());
        // Joined by spaces, both texts must match, so balancing may move the breaks but not drop,
        // cut or reorder words.
        EXPECT_EQ(after.join(u' '), before.join(u' '));
        // A space in the last line means that at least two words stand there.
        EXPECT_TRUE(after.last().contains(u' ')) << after.join(u'|').toStdString();
        EXPECT_EQ(balanced.heightForWidth(width), plain.heightForWidth(width));
    }
    // One line stays one line.
    FrostLabel shortText(QStringLiteral("Kept"), FrostText::detail, Frost::Token::text);
    shortText.setMaximumLines(0);
    shortText.setBalanced(true);
    EXPECT_EQ(shortText.linesAt(200), QStringList{QStringLiteral("Kept")});
}

TEST_F(LabelWrap, ANewWidthAsksTheLayoutAgain)
{
    QWidget window;
    QVBoxLayout* column = FrostStack::column(0, &window);
    FrostLabel* label = wrapping(helpText);
    column->addWidget(label);
    column->addStretch(1);
    settle(window, QSize(500, 300));
    const int wide = label->height();
    // The same window is settled again at a narrower size, so a height remembered from the 500
    // wide layout would fail here.
    settle(window, QSize(160, 300));
    EXPECT_GT(label->height(), wide);
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
}

} // namespace
} // namespace ToolKit
