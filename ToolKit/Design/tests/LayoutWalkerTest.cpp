/*
 * Builds small widget trees, some with a deliberate layout fault and some without, and checks what
 * LayoutWalker reports for them. A walk turns a tree into findings, each pairing a widget's
 * description with a problem, and the tests match on both. Text drawn by hand is judged by what
 * its widget passes to Platform::TextReport while painting, so the helpers here draw and report
 * the same text. The large table puts its cases into one window, shows it, runs the late steps and
 * then walks it once. The last tests cover nested reports and LayoutWatch, which walks windows as
 * they are drawn.
 */
#include "DesignTest.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Layout/ColumnHeading.h"
#include "ToolKit/Design/Layout/Elision.h"
#include "ToolKit/Design/Layout/LayoutWalker.h"
#include "ToolKit/Design/Layout/LayoutWatch.h"
#include "ToolKit/Design/Layout/Overlay.h"
#include "ToolKit/Design/Scrolling/FrostScrollBar.h"
#include "ToolKit/Design/Scrolling/FrostScrollFade.h"
#include "Platform/Drawing/TextReport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>

namespace ToolKit {
namespace {

using Testing::DesignTest;

class LayoutWalk : public DesignTest {
protected:
    // The problems found for widgets whose description contains `who`.
    static QStringList problemsOf(QWidget& root, const QString& who)
    {
        QStringList problems;
        // The walk covers the whole tree on each call, and the filter keeps the order of the
        // findings, which some tests rely on when they index the result.
        for (const LayoutFinding& finding : LayoutWalker::walk(root)) {
            if (finding.widget.contains(who))
                problems << finding.problem;
        }
        return problems;
    }
    static void place(QWidget& root, const QSize& size)
    {
        root.resize(size);
        // The root is not shown here, so its layout has to be activated by hand before the
        // children have their final geometry.
        if (root.layout())
            root.layout()->activate();
    }
};

const QString longWords = QStringLiteral(
    "Files dropped here are converted one after the other and written beside the originals, "
    "under new names, so nothing is overwritten.");

TEST_F(LayoutWalk, AWrappedLabelGivenOneLineIsFoundAndOneGivenItsLinesIsNot)
{
    QWidget root;
    auto* label = new FrostLabel(longWords, FrostText::detail, Frost::Token::secondary, &root);
    // Zero lifts the limit on lines, so the label wraps freely and the fault below comes from its
    // height, not from a cap.
    label->setMaximumLines(0);
    label->setGeometry(0, 0, 200, label->heightForWidth(200) / 3);
    // The root is larger than the label, so nothing is clipped by the parent and the squeezed text
    // stays the one finding.
    root.resize(220, 200);
    const QStringList squeezed = problemsOf(root, QStringLiteral("FrostLabel"));
    ASSERT_EQ(squeezed.size(), 1) << squeezed.join(u'\n').toStdString();
    EXPECT_TRUE(squeezed.first().startsWith(QStringLiteral("wrapped text shorter than its lines")));

    label->setGeometry(0, 0, 200, label->heightForWidth(200));
    EXPECT_TRUE(problemsOf(root, QStringLiteral("FrostLabel")).isEmpty());
}

TEST_F(LayoutWalk, AOneLineTextCutIsFoundUnlessItElidesByDesign)
{
    QWidget root;
    auto* label = new FrostLabel(longWords, FrostText::body, Frost::Token::text, &root);
    // The height is the label's own, so only the width of 120 is too small for the words.
    label->setGeometry(0, 0, 120, label->sizeHint().height());
    root.resize(200, 100);
    const QStringList cut = problemsOf(root, QStringLiteral("FrostLabel"));
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(cut.first().startsWith(QStringLiteral("text cut")));

    Elision::allow(label);
    EXPECT_TRUE(problemsOf(root, QStringLiteral("FrostLabel")).isEmpty());

    // A middle ellipsis is chosen, so it says so too.
    Elision::allow(label, false);
    // With the permission withdrawn the finding comes back, which shows that the middle ellipsis
    // set next is what clears it.
    ASSERT_EQ(problemsOf(root, QStringLiteral("FrostLabel")).size(), 1);
    label->setElideMode(Qt::ElideMiddle);
    EXPECT_TRUE(problemsOf(root, QStringLiteral("FrostLabel")).isEmpty());
}

TEST_F(LayoutWalk, AButtonNarrowerThanItsWordsIsFound)
{
    QWidget root;
    auto* button = new FrostButton(QStringLiteral("Convert all the files"), FrostButtonStyle::frost(), QString(), &root);
    const QSize natural = button->sizeHint();
    // 20 points less than the size hint cuts the words. The button is looked up by its caption,
    // since a finding's description includes the widget's text.
    button->setGeometry(0, 0, natural.width() - 20, natural.height());
    root.resize(400, 100);
    const QStringList found = problemsOf(root, QStringLiteral("Convert all the files"));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_TRUE(found.first().startsWith(QStringLiteral("text cut")));

    button->setGeometry(0, 0, natural.width(), natural.height());
    EXPECT_TRUE(problemsOf(root, QStringLiteral("Convert all the files")).isEmpty());
}

TEST_F(LayoutWalk, ClippedChildrenOverlapsAndEmptyWidgetsAreFound)
{
    QWidget root;
    auto* column = new QVBoxLayout(&root);
    auto* first = new QWidget;
    first->setObjectName(QStringLiteral("first"));
    auto* second = new QWidget;
    second->setObjectName(QStringLiteral("second"));
    column->addWidget(first);
    column->addWidget(second);
    // Both widgets get their places from the column first: this is the faultless state that the
    // moves by hand below start from.
    place(root, QSize(200, 200));
    EXPECT_TRUE(LayoutWalker::walk(root).isEmpty());

    // Moved by hand onto its sibling and half out of the window.
    second->setGeometry(first->geometry().translated(150, 0));
    const QStringList moved = problemsOf(root, QStringLiteral("#second"));
    // One move causes two findings, and their order counts: leaving the parent is reported before
    // overlapping the sibling.
    ASSERT_EQ(moved.size(), 2) << moved.join(u'\n').toStdString();
    EXPECT_TRUE(moved.at(0).contains(QStringLiteral("reaches outside its parent")));
    EXPECT_TRUE(moved.at(1).contains(QStringLiteral("overlaps its sibling QWidget#first")));

    // At zero width the widget yields the one finding about its missing room, and none about its
    // parent or sibling.
    second->setGeometry(0, 0, 0, 40);
    EXPECT_EQ(problemsOf(root, QStringLiteral("#second")), QStringList{QStringLiteral("has no room: 0×40")});

    // A hidden widget is not looked at.
    second->hide();
    EXPECT_TRUE(problemsOf(root, QStringLiteral("#second")).isEmpty());
}

TEST_F(LayoutWalk, AScrollBarWithoutTheDesignsLookIsFound)
{
    QWidget root;
    auto* bar = new QScrollBar(Qt::Vertical, &root);
    bar->setGeometry(0, 0, bar->sizeHint().width(), 100);
    root.resize(100, 100);
    const QStringList found = problemsOf(root, QStringLiteral("QScrollBar"));
    // A plain QScrollBar is at fault even at its natural size, because FrostScrollBar::install was
    // not applied to anything here.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first(), QStringLiteral("a scroll bar without the design's look"));
}

// A header that puts its captions where it is told.
class Heading : public QWidget, public ColumnHeading {
public:
    // Where the captions start and where the row's columns start, set apart by the test to bring
    // them out of line.
    QList<qreal> captions;
    QList<qreal> columns;
    QList<qreal> captionEdges() const override { return captions; }
    QList<qreal> rowColumnEdges() const override { return columns; }
};

TEST_F(LayoutWalk, CaptionsOutOfLineWithTheirColumnsAreFound)
{
    QWidget root;
    auto* heading = new Heading;
    heading->setObjectName(QStringLiteral("heading"));
    heading->setParent(&root);
    heading->setGeometry(0, 0, 300, 20);
    root.resize(300, 100);
    heading->captions = {20, 46, 160};
    heading->columns = {20, 46, 160};
    EXPECT_TRUE(problemsOf(root, QStringLiteral("#heading")).isEmpty());
    // Captions are numbered from 1 in the finding, so the second entry, 46 against 52, is reported
    // as caption 2.
    heading->columns = {20, 52, 160};
    EXPECT_EQ(problemsOf(root, QStringLiteral("#heading")),
              QStringList{QStringLiteral("caption 2 starts at 46, its column at 52")});
    // When the counts differ, that alone is reported. Comparing pair by pair would also have set
    // caption 2 at 46 against a column at 160.
    heading->columns = {20, 160};
    EXPECT_EQ(problemsOf(root, QStringLiteral("#heading")), QStringList{QStringLiteral("3 captions over 2 columns")});
}

// A widget that draws the texts it is given by hand and reports each (or,
// told not to, none).
class Painted : public QWidget {
public:
    QList<Platform::PaintedText> texts;
    bool reports = true;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Each text is reported in the same pass that draws it, with the same rectangle and font,
        // so the report matches the pixels. Turning `reports` off leaves the drawing as it is,
        // which is how an unreported text is staged. Text limited to one line is drawn without
        // wrapping.
        for (const Platform::PaintedText& text : texts) {
            if (reports)
                Platform::TextReport::add(*this, text);
            painter.setFont(text.font);
            painter.drawText(text.rect, int(text.alignment) | (text.lines == 1 ? 0 : int(Qt::TextWordWrap)), text.text);
        }
    }
};

// A header that draws its captions by hand, each where it is told, and says
// they start at its columns' edges.
class PaintedHeading : public QWidget, public ColumnHeading {
public:
    QList<qreal> edges{10, 46, 160};
    // Starts as a copy of `edges` and must be declared after it, since members are initialized in
    // order of declaration. A test that moves an entry here shifts the drawn caption while the
    // header still claims the old edge.
    QList<qreal> drawnAt = edges;
    QList<qreal> captionEdges() const override { return edges; }
    QList<qreal> rowColumnEdges() const override { return edges; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QStringList captions{QStringLiteral("#"), QStringLiteral("Current name"), QStringLiteral("New name")};
        for (int i = 0; i < captions.size(); ++i) {
            // The reported rectangle is the one really drawn in, not the one from captionEdges(),
            // so the two can be compared.
            const QRectF rect(drawnAt.at(i), 0, 100, height());
            Platform::TextReport::add(*this, {.rect = rect, .text = captions.at(i), .font = painter.font()});
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, captions.at(i));
        }
    }
};

QFont bodyFont() { return Frost::font(FrostText::body); }

Platform::PaintedText text(const QRectF& rect, const QString& words)
{
    // The fields not named keep their defaults; the cases set `elides`, `area`, `lines` or
    // `scrolls` afterwards where they need them.
    return {.rect = rect, .text = words, .font = bodyFont()};
}

Painted* painted(QWidget& host, const QList<Platform::PaintedText>& texts)
{
    auto* widget = new Painted;
    widget->setParent(&host);
    // The widget fills its host, so the rectangles of the texts can be read as positions in the
    // host. The host must have its size by now, and owns the widget from here on.
    widget->setGeometry(host.rect());
    widget->texts = texts;
    return widget;
}

// A scroll area over a column four times its height, with the design's bars.
QScrollArea* scrolling(QWidget& host, Qt::ScrollBarPolicy bars)
{
    auto* area = new QScrollArea(&host);
    auto* content = new QWidget;
    // For a host 100 tall the content is at least 400 tall. The area may stretch it to its own
    // width, but the minimum keeps it from shrinking to the view, so there is something to scroll.
    content->setMinimumSize(100, 4 * host.height());
    area->setWidget(content);
    area->setWidgetResizable(true);
    FrostScrollBar::install(area);
    area->setVerticalScrollBarPolicy(bars);
    area->setGeometry(host.rect());
    return area;
}

// A faded scroll area over a column four times its height that holds blocks
// 20 points tall, their tops where given; between them lie gaps.
QScrollArea* blocksAt(QWidget& host, const QList<int>& tops)
{
    QScrollArea* area = scrolling(host, Qt::ScrollBarAlwaysOff);
    QWidget* content = area->widget();
    for (const int top : tops) {
        auto* block = new QWidget(content);
        // The filled background makes the block something drawn; the content between the blocks
        // stays empty, which is what the fade cases tell apart.
        block->setAutoFillBackground(true);
        block->setGeometry(0, top, 100, 20);
    }
    FrostScrollFade::install(area, Qt::Vertical);
    return area;
}

// For a host 100 tall the blocks cover 0 to 20, 80 to 100 and 380 to 400 of the content. Scrolled
// to 30, the top of the view falls in the gap between 20 and 80; scrolled to 10, the lower half of
// the first block is still under the top's fade.
QScrollArea* blocksFarApart(QWidget& host) { return blocksAt(host, {0, 80, 4 * host.height() - 20}); }

// A row of a label and the room after it.
template <typename Label>
Label* inRow(QWidget& host, Label* label)
{
    auto* row = new QHBoxLayout(&host);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    // The stretch leaves free room beside the label. Without it a label that wraps could not be
    // said to do so needlessly.
    row->addStretch();
    return label;
}

// Two buttons side by side in a row, and a third placed over the first by hand.
FrostButton* overTheFirst(QWidget& host)
{
    auto* row = new QHBoxLayout(&host);
    row->addWidget(new FrostButton(QStringLiteral("Open"), FrostButtonStyle::frost(), QString()));
    row->addWidget(new FrostButton(QStringLiteral("Save"), FrostButtonStyle::frost(), QString()));
    row->addStretch();
    // The first button's geometry is read below, and it is set only once the row has been laid
    // out.
    host.layout()->activate();
    auto* loose = new FrostButton(QStringLiteral("Undo"), FrostButtonStyle::frost(), QString(), &host);
    // Six points lower than the first button, so the two overlap. The loose button is a child of
    // the host but not in the row, so the layout does not move it away.
    loose->setGeometry(row->itemAt(0)->widget()->geometry().translated(0, 6));
    return loose;
}

const QString fourLines = QStringLiteral(
    "Another file in the list gets the same new name, so neither can be renamed until one of the two names changes.");

// Each kind of fault the walk knows, shown once by a small widget, and once
// done right. The widget at fault carries the case's name; `problem` is a
// phrase its one finding says, or empty where nothing is wrong. What a
// window sets only once it is shown and laid out is done by `shown`.
struct FaultCase {
    // Also becomes the object name of the widget that `make` returns, by which the findings are
    // matched to their case, so each name has to be unique.
    const char* name;
    const char* problem;
    std::function<QWidget*(QWidget& host)> make;
    std::function<void(QWidget& made)> shown = {};
};

// Cases run side by side in one window, each in a host of 360 by 100, and the numbers in the
// phrases depend on that size. Many come in pairs that differ in one setting, so the pair shows
// which setting the walk reacts to.
const FaultCase faultCases[] = {
    {"paintedWhole", "", [](QWidget& host) { return painted(host, {text({10, 10, 300, 24}, QStringLiteral("Short words"))}); }},
    {"paintedCut", "cut: 60 wide", [](QWidget& host) { return painted(host, {text({10, 10, 60, 24}, fourLines)}); }},
    // Cut by design in a cell no wider than it.
    {"paintedElides", "",
     [](QWidget& host) {
         // The cell is 80 wide and the text 60, so the 20 points left over are too little to count
         // as wasted room.
         Platform::PaintedText name = text({10, 10, 60, 24}, fourLines);
         name.elides = true;
         name.area = QRectF(0, 0, 80, 50);
         return painted(host, {name});
     }},
    {"paintedElidesByItsWidget", "",
     [](QWidget& host) {
         // Here the permission to elide is given to the widget as a whole, not to the single text.
         Painted* widget = painted(host, {text({10, 10, qreal(host.width() - 20), 24}, fourLines)});
         Elision::allow(widget);
         return widget;
     }},
    // A column of names drawn far narrower than its row gives it.
    {"paintedElidesWithRoomToSpare", "cut to 60 wide with 300 free beside it",
     [](QWidget& host) {
         // The free room is the row's width less the text's: 360 - 60 = 300, counted on both sides
         // together.
         Platform::PaintedText name = text({10, 10, 60, 24}, fourLines);
         name.elides = true;
         name.area = QRectF(0, 0, host.width(), 50);
         return painted(host, {name});
     }},
    // Two such columns sharing the row, a gap between them.
    {"paintedElidesInItsShare", "",
     [](QWidget& host) {
         // The first text covers 10 to 170 and the second 180 to 350. Each alone would leave much
         // of the row free, but that room is taken by the other, so neither is at fault.
         Platform::PaintedText first = text({10, 10, 160, 24}, fourLines);
         Platform::PaintedText second = text({180, 10, qreal(host.width() - 190), 24}, longWords);
         first.elides = second.elides = true;
         first.area = second.area = QRectF(0, 0, host.width(), 50);
         return painted(host, {first, second});
     }},
    {"paintedOverEachOther", "\"Short words\" and \"More words\" lie over each other",
     [](QWidget& host) {
         // The rectangles share the area from x = 40 to 210 and y = 14 to 34.
         return painted(host, {text({10, 10, 200, 24}, QStringLiteral("Short words")),
                               text({40, 14, 200, 24}, QStringLiteral("More words"))});
     }},
    {"paintedSideBySide", "",
     [](QWidget& host) {
         // The second text starts at y = 34, exactly where the first ends: touching edges are no
         // overlap.
         return painted(host, {text({10, 10, 120, 24}, QStringLiteral("Short words")),
                               text({10, 34, 120, 24}, QStringLiteral("Words below")),
                               text({140, 10, 120, 24}, QStringLiteral("More words"))});
     }},
    {"paintedUnreported", "draws text \"Short words\" it does not report",
     [](QWidget& host) {
         Painted* widget = painted(host, {text({10, 10, 300, 24}, QStringLiteral("Short words"))});
         widget->reports = false;
         return widget;
     }},
    // Drawn through a picture of a shadow, as a card draws what it holds.
    {"paintedUnreportedUnderAShadow", "draws text \"Short words\" it does not report",
     [](QWidget& host) {
         auto* card = new QWidget(&host);
         card->setGeometry(host.rect());
         card->setGraphicsEffect(new QGraphicsDropShadowEffect(card));
         Painted* widget = painted(*card, {text({10, 10, 300, 24}, QStringLiteral("Short words"))});
         widget->reports = false;
         return widget;
     }},
    {"paintedWraps", "",
     [](QWidget& host) {
         // Zero lines means no cap, and 90 points of height hold the whole wrapped text.
         Platform::PaintedText warning = text({10, 0, 200, 90}, fourLines);
         warning.lines = 0;
         return painted(host, {warning});
     }},
    {"paintedCapped", "may have 2 lines",
     [](QWidget& host) {
         // The same rectangle as the case before, with room enough; only the cap of 2 lines makes
         // it a fault.
         Platform::PaintedText warning = text({10, 0, 200, 90}, fourLines);
         warning.lines = 2;
         return painted(host, {warning});
     }},
    {"paintedShort", "cut at top and bottom",
     [](QWidget& host) {
         // No cap this time, but 20 points of height are too few for the wrapped lines.
         Platform::PaintedText warning = text({10, 0, 200, 20}, fourLines);
         warning.lines = 0;
         return painted(host, {warning});
     }},
    {"paintedOutsideItsRow", "drawn outside its painter's rectangle",
     [](QWidget& host) {
         // The words start at 50 in a row that ends at 100, and are too long for the remaining 50
         // points.
         Platform::PaintedText caption = text({50, 10, 200, 24}, QStringLiteral("Several words here"));
         caption.area = QRectF(0, 0, 100, 50);
         return painted(host, {caption});
     }},
    // On a picture that pans under the widget, as a zoomed-in canvas's.
    {"paintedPastTheEdgeOnPannedContent", "",
     [](QWidget& host) {
         // The text starts 60 points before the widget's right edge and runs past it. The area is
         // twice the widget's width, so the text stays inside that, and `scrolls` says the rest
         // can be panned into view.
         Platform::PaintedText caption = text({host.width() - 60.0, 10, 200, 24}, QStringLiteral("Several words here"));
         caption.area = QRectF(0, 0, 2 * host.width(), host.height());
         caption.scrolls = true;
         return painted(host, {caption});
     }},
    {"paintedInsideItsRow", "",
     [](QWidget& host) {
         // The rectangle reaches to 210, far past the row's 100, but the short word ends well
         // inside it: what counts is where the words fall, not the rectangle.
         Platform::PaintedText caption = text({10, 10, 200, 24}, QStringLiteral("Short"));
         caption.area = QRectF(0, 0, 100, 50);
         return painted(host, {caption});
     }},
    {"headingInPlace", "",
     [](QWidget& host) {
         auto* heading = new PaintedHeading;
         heading->setParent(&host);
         heading->setGeometry(0, 0, 300, 24);
         return heading;
     }},
    {"headingDrawnOff", "caption 2 drawn at 56, the header says it starts at 46",
     [](QWidget& host) {
         auto* heading = new PaintedHeading;
         heading->setParent(&host);
         heading->setGeometry(0, 0, 300, 24);
         // Moves the drawn caption from 46 to 56 and leaves `edges` alone, so the header's claim
         // no longer holds.
         heading->drawnAt[1] += 10;
         return heading;
     }},
    {"scrollsWithABar", "", [](QWidget& host) { return scrolling(host, Qt::ScrollBarAsNeeded); }},
    {"scrollsUnseen", "content cut at its foot", [](QWidget& host) { return scrolling(host, Qt::ScrollBarAlwaysOff); }},
    {"scrollsFaded", "",
     [](QWidget& host) {
         QScrollArea* area = scrolling(host, Qt::ScrollBarAlwaysOff);
         FrostScrollFade::install(area, Qt::Vertical);
         return area;
     }},
    {"scrollsMaskedOut", "",
     [](QWidget& host) {
         QScrollArea* area = scrolling(host, Qt::ScrollBarAlwaysOff);
         auto* fade = new QGraphicsOpacityEffect(area);
         // Opaque for the upper 80 percent and then fading out at the foot, made with plain Qt
         // classes: the walk accepts this as well as FrostScrollFade.
         QLinearGradient mask(0, 0, 0, host.height());
         mask.setColorAt(0.8, Qt::black);
         mask.setColorAt(1, Qt::transparent);
         fade->setOpacityMask(mask);
         area->setGraphicsEffect(fade);
         return area;
     }},
    {"scrolledMidwayFaded", "",
     [](QWidget& host) {
         QScrollArea* area = scrolling(host, Qt::ScrollBarAlwaysOff);
         FrostScrollFade::install(area, Qt::Vertical);
         return area;
     },
     [](QWidget& made) {
         auto& area = static_cast<QScrollArea&>(made);
         // Set only after the window is laid out, because a scroll bar limits its value to its
         // range, and the range comes from the layout. One view height down, content lies beyond
         // both ends.
         area.verticalScrollBar()->setValue(area.height());
     }},
    {"scrolledFadedOverAGap", "fade lies over a gap only",
     [](QWidget& host) { return blocksFarApart(host); },
     // The view starts below the first block: the top's fade covers only the gap after it.
     [](QWidget& made) { static_cast<QScrollArea&>(made).verticalScrollBar()->setValue(30); }},
    {"scrolledFadedOverABlock", "",
     [](QWidget& host) { return blocksFarApart(host); },
     [](QWidget& made) { static_cast<QScrollArea&>(made).verticalScrollBar()->setValue(10); }},
    // Nothing drawn lies beyond the foot: its fade has nothing to show.
    {"fadedOverEmptyRoom", "", [](QWidget& host) { return blocksAt(host, {0}); }},
    {"listUnseen", "content cut at its foot",
     [](QWidget& host) {
         auto* list = new QListWidget(&host);
         // Thirty rows are far taller than the host, and the list scrolls by itself without a
         // content widget being set.
         for (int i = 0; i < 30; ++i)
             list->addItem(QStringLiteral("File %1").arg(i + 1));
         FrostScrollBar::install(list);
         list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
         list->setGeometry(host.rect());
         return list;
     }},
    {"contentOutOfReach", "cannot scroll to",
     [](QWidget& host) {
         auto* area = new QScrollArea(&host);
         auto* content = new QWidget;
         // The content is 80 tall in an area of 100, so there is nothing to scroll. Moved down by
         // 40 it ends at 120, and no scroll position can bring its foot into view.
         content->resize(200, host.height() - 20);
         area->setWidget(content);
         FrostScrollBar::install(area);
         area->setGeometry(host.rect());
         return area;
     },
     // Placed lower by hand than the area puts it: its foot hangs out of reach.
     [](QWidget& made) { static_cast<QScrollArea&>(made).widget()->move(0, 40); }},
    {"wrapsNeedlessly", "wraps needlessly",
     [](QWidget& host) {
         auto* label = new FrostLabel(QStringLiteral("No images yet"), FrostText::body, Frost::Token::text);
         label->setMaximumLines(0);
         // Half the width of the words forces a second line although the row has room for one.
         label->setMaximumWidth(label->sizeHint().width() / 2);
         return inRow(host, label);
     }},
    {"wrapsForWantOfRoom", "",
     [](QWidget& host) {
         // No maximum width this time: the sentence is longer than the whole row, so wrapping is
         // right.
         auto* label = new FrostLabel(fourLines, FrostText::body, Frost::Token::text);
         label->setMaximumLines(0);
         return inRow(host, label);
     }},
    {"qtLabelWrapsNeedlessly", "wraps needlessly",
     [](QWidget& host) {
         auto* label = new QLabel(QStringLiteral("No images yet"));
         label->setWordWrap(true);
         label->setMaximumWidth(label->fontMetrics().horizontalAdvance(label->text()) / 2);
         return inRow(host, label);
     }},
    {"overAButtonByHand", "lies over its sibling FrostButton \"Open\"", [](QWidget& host) { return overTheFirst(host); }},
    {"overAButtonOnPurpose", "",
     [](QWidget& host) {
         // The same overlap as the case before, excused by the mark alone.
         FrostButton* over = overTheFirst(host);
         Overlay::mark(over);
         return over;
     }},
    {"besideByHand", "",
     [](QWidget& host) {
         FrostButton* loose = overTheFirst(host);
         // Moved to the right end, 4 points from the edge, clear of both buttons in the row: lying
         // outside the layout is no fault in itself.
         loose->move(host.width() - loose->width() - 4, loose->y());
         return loose;
     }},
    // Its words are its own, answering to its least size.
    {"choiceCut", "smaller than its least size",
     [](QWidget& host) {
         auto* box = new QComboBox(&host);
         box->addItems({QStringLiteral("PNG (sharpest, keeps transparency)"), QStringLiteral("JPEG")});
         // The height is the natural one, so the finding comes from the width of 120, too little
         // for the longer choice.
         box->setGeometry(0, 0, 120, box->sizeHint().height());
         return box;
     }},
    {"choiceWhole", "",
     [](QWidget& host) {
         auto* box = new QComboBox(&host);
         box->addItems({QStringLiteral("PNG (sharpest, keeps transparency)"), QStringLiteral("JPEG")});
         box->setGeometry(QRect(QPoint(0, 0), box->sizeHint()));
         return box;
     }},
    {"labelCapped", "capped at 2 lines",
     [](QWidget& host) {
         auto* label = new FrostLabel(fourLines, FrostText::body, Frost::Token::danger, &host);
         label->setMaximumLines(2);
         // The label gets the height it asks for, so what is left to find is the cap of 2 lines
         // and not a lack of height.
         label->setGeometry(0, 0, 240, label->heightForWidth(240));
         return label;
     }},
    {"labelCappedByDesign", "",
     [](QWidget& host) {
         auto* label = new FrostLabel(fourLines, FrostText::body, Frost::Token::danger, &host);
         label->setMaximumLines(2);
         label->setGeometry(0, 0, 240, label->heightForWidth(240));
         Elision::allow(label);
         return label;
     }},
};

TEST_F(LayoutWalk, EachKindOfFaultIsFoundAndNothingElse)
{
    QWidget root;
    // Lets the window be shown, and so laid out like a real one, without appearing on the screen.
    root.setAttribute(Qt::WA_DontShowOnScreen);
    auto* column = new QVBoxLayout(&root);
    column->setSpacing(4);
    const QSize hostSize(360, 100);
    QList<QWidget*> made;
    for (const FaultCase& fault : faultCases) {
        auto* host = new QWidget;
        host->setFixedSize(hostSize);
        column->addWidget(host);
        // The size has to be in place before `make` runs, since the helpers take their geometry
        // from the host.
        host->resize(hostSize);
        made << fault.make(*host);
        made.last()->setObjectName(QString::fromLatin1(fault.name));
    }
    root.show();
    // Delivers the layout requests still waiting, so that the geometry is settled before the
    // `shown` steps move and scroll things on top of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (qsizetype i = 0; i < made.size(); ++i) {
        // Most cases leave this empty, and calling an empty std::function would throw.
        if (faultCases[i].shown)
            faultCases[i].shown(*made.at(i));
    }

    const QList<LayoutFinding> found = LayoutWalker::walk(root);
    // Starts with all findings, and each case strikes out its own. What remains at the end belongs
    // to no case, such as a finding on a host or on a helper widget.
    QStringList unclaimed;
    for (const LayoutFinding& finding : found)
        unclaimed << finding.widget + QStringLiteral(": ") + finding.problem;
    for (const FaultCase& fault : faultCases) {
        SCOPED_TRACE(fault.name);
        QStringList problems;
        for (const LayoutFinding& finding : found) {
            // Compares the end of the description's first word, not just a part of it:
            // "paintedUnreported" is also the beginning of "paintedUnreportedUnderAShadow", and a
            // looser match would give one case the other's findings.
            if (finding.widget.section(u' ', 0, 0).endsWith(u'#' + QString::fromLatin1(fault.name))) {
                problems << finding.problem;
                unclaimed.removeOne(finding.widget + QStringLiteral(": ") + finding.problem);
            }
        }
        const QString expected = QString::fromUtf8(fault.problem);
        if (expected.isEmpty()) {
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
            continue;
        }
        // Each case is judged on its own: one at fault stops none after it.
        EXPECT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
        // The expectation on the count does not stop the test, so an empty list has to be kept
        // away from first().
        if (!problems.isEmpty()) {
            EXPECT_TRUE(problems.first().contains(expected)) << problems.first().toStdString();
        }
    }
    EXPECT_TRUE(unclaimed.isEmpty()) << unclaimed.join(u'\n').toStdString();
}

TEST_F(LayoutWalk, APaintedTextIsReportedOnlyWhileAReportListens)
{
    QWidget window;
    Painted* widget = painted(window, {text({0, 0, 100, 20}, QStringLiteral("Words"))});
    window.resize(120, 40);
    widget->setGeometry(0, 0, 120, 40);
    QImage picture(window.size(), QImage::Format_ARGB32_Premultiplied);
    {
        Platform::TextReport outer(window);
        {
            // A report made for a widget inside takes the texts over while it lives.
            Platform::TextReport inner(*widget);
            window.render(&picture);
            EXPECT_EQ(inner.on(*widget).size(), 1);
        }
        // The inner report took the text alone; nothing was passed on to the outer one, not even
        // after the inner one ended. The next drawing reaches the outer again.
        EXPECT_TRUE(outer.texts().isEmpty());
        window.render(&picture);
        ASSERT_EQ(outer.on(*widget).size(), 1);
        EXPECT_EQ(outer.on(*widget).first().text, QStringLiteral("Words"));
    }
    Platform::TextReport later(*widget);
    // With the earlier reports gone, a new one starts empty and does not see what was painted
    // before it.
    EXPECT_TRUE(later.texts().isEmpty());
}

TEST_F(LayoutWalk, TheWatchWalksEveryWindowDrawnAndNamesItsState)
{
    LayoutWatch watch(QStringLiteral("sample"));
    QWidget window;
    LayoutWatch::setPictureName(&window, QStringLiteral("sample-default"));
    auto* label = new FrostLabel(longWords, FrostText::body, Frost::Token::text, &window);
    label->setGeometry(0, 0, 100, 20);
    window.resize(120, 40);
    QImage picture(window.size(), QImage::Format_ARGB32_Premultiplied);
    // Drawing the window is what sets off the walk; the test does not call LayoutWalker itself.
    window.render(&picture);
    EXPECT_EQ(watch.walked(), 1);
    ASSERT_EQ(watch.findings().size(), 1);
    // A finding reads as the watch's name, the window's picture name with its appearance, the
    // widget, and the problem, separated by bars.
    EXPECT_TRUE(watch.findings().first().startsWith(
        QStringLiteral("sample | sample-default (dark) | FrostLabel \"Files dropped here")))
        << watch.findings().first().toStdString();

    // What the window's painters draw is walked too.
    label->hide();
    Painted* painter = painted(window, {text({0, 0, 60, 20}, longWords)});
    painter->setObjectName(QStringLiteral("painter"));
    window.render(&picture);
    EXPECT_EQ(watch.walked(), 2);
    // Findings add up over the walks: the label's from the first is still there, and the new one
    // comes last. Painted declares no Q_OBJECT, so Qt names its class QWidget in the description.
    ASSERT_EQ(watch.findings().size(), 2);
    EXPECT_TRUE(watch.findings().last().startsWith(
        QStringLiteral("sample | sample-default (dark) | QWidget#painter | painted text \"Files dropped here")))
        << watch.findings().last().toStdString();
}

} // namespace
} // namespace ToolKit
