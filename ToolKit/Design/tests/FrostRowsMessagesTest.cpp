/*
 * Checks headers, sections, rows, callouts, notices, the drop zone and the flow layout, mostly by
 * laying them out at chosen sizes and comparing geometry, wrapped lines and sampled pixels. Much
 * of it concerns text whose height depends on its width: a parent must pass the final width down
 * before the height it gets back is right, so several tests run layout passes before they measure.
 * Optional parts are checked through accessors that return null when the part was not built. The
 * flow layout is tested first through its static calculations and then with real widgets.
 */
#include "DesignTest.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSlider.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Layout/FrostFlow.h"
#include "ToolKit/Design/Layout/LayoutWalker.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Rows/FrostActionRow.h"
#include "ToolKit/Design/Rows/FrostHeader.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Rows/FrostSection.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Design/Surfaces/FrostIcon.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace ToolKit;
using namespace ToolKit::Testing;

namespace {

class RowsAndMessages : public DesignTest {};

// A widget of a fixed ideal size, for the flow layout.
class Block : public QWidget {
public:
    Block(int w, int h)
        : m_size(w, h)
    {
    }
    // The layout reads its sizes from here, so the expected positions can be worked out by hand
    // without fonts or styles.
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// Gives a braced list a concrete type, so that it can be held in an auto variable and passed on to
// the flow functions.
QList<QSizeF> sizes(std::initializer_list<QSizeF> list) { return QList<QSizeF>(list); }

} // namespace

TEST_F(RowsAndMessages, HeaderShowsTheSubtitleOnlyWhenThereIsOne)
{
    FrostHeader plain("photo", "Photos", "");
    // An empty subtitle builds no label at all, so callers must expect null here.
    EXPECT_EQ(plain.subtitleLabel(), nullptr);
    EXPECT_EQ(plain.icon()->side(), 38);
    EXPECT_FALSE(plain.icon()->quiet());
    FrostHeader both("photo", "Photos", "Convert and shrink pictures");
    ASSERT_NE(both.subtitleLabel(), nullptr);
    grab(both, QSize(400, 44));
    // QRect::right() is the last pixel inside, so 1 is added to reach the outer edge before the
    // gap of 12. An icon of 38 at x 0 puts the words at 37 + 1 + 12 = 50. The title's parent is
    // compared because the words sit in a widget of their own.
    EXPECT_EQ(both.icon()->geometry().right() + 1 + 12, both.titleLabel()->parentWidget()->geometry().left());
}

TEST_F(RowsAndMessages, LongSubtitlesShrinkBeforeTheyAreCut)
{
    FrostLabel label("A subtitle that is rather too long for its place", FrostText::detail, Frost::Token::secondary);
    label.setMinimumScale(0.85);
    const qreal natural = label.sizeHint().width();
    // Nine tenths of the natural width lies between the smallest scale and full size, so shrinking
    // alone is enough. The smallest size is 12 * 0.85 = 10.2, floored to 10 pixels.
    label.resize(qRound(natural * 0.9), label.sizeHint().height());
    EXPECT_LT(label.fittedFont().pixelSize(), 12);
    EXPECT_GE(label.fittedFont().pixelSize(), qFloor(12 * 0.85));
    // U+2026 is the ellipsis; its absence shows that the text became smaller and was not cut.
    EXPECT_FALSE(label.linesAt(label.width()).first().endsWith(QChar(0x2026)));
    // Half the width is more than shrinking can make up for, so the font stops at its floor of 10
    // and the text is cut with an ellipsis.
    label.resize(qRound(natural * 0.5), label.sizeHint().height());
    EXPECT_EQ(label.fittedFont().pixelSize(), qFloor(12 * 0.85));
    EXPECT_TRUE(label.linesAt(label.width()).first().endsWith(QChar(0x2026)));
}

TEST_F(RowsAndMessages, SectionWithoutTitleShowsOnlyTheCard)
{
    auto* trailing = new QWidget;
    FrostSection untitled(std::nullopt, QString("gearshape"), 10, trailing);
    // The symbol and the trailing widget do not bring up a title row by themselves; without a
    // title both are left out.
    EXPECT_EQ(untitled.titleRow(), nullptr);
    // The section is never shown here, so isVisible() would be false in any case. isVisibleTo()
    // asks whether the widget would appear along with the section, which is the question that
    // matters.
    EXPECT_FALSE(trailing->isVisibleTo(&untitled));
    EXPECT_EQ(untitled.contentLayout()->spacing(), 10);
    EXPECT_EQ(untitled.card()->contentLayout()->contentsMargins(), QMargins(16, 16, 16, 16));

    FrostSection titled(QString("Output"), QString("folder"), 8);
    ASSERT_NE(titled.titleRow(), nullptr);
    EXPECT_EQ(titled.titleRow()->titleLabel()->font().weight(), QFont::DemiBold);
    EXPECT_EQ(titled.card()->radius(), 16);
}

TEST_F(RowsAndMessages, SectionRowsThatWrapGetTheirWholeHeightAtTheTopOfTheCard)
{
    FrostSection section(QString("Save"), std::nullopt, 8);
    auto* first = new QWidget;
    first->setFixedHeight(30);
    auto* words = new QLabel(QString("Each one is moved to the bin and the converted file takes its place, "
                                     "so the words of this row need several lines at this width."));
    words->setWordWrap(true);
    section.addRow(first);
    section.addRow(words);
    // Taller than the rows need: they stay at the top, the wrapping row whole.
    section.resize(220, 600);
    // Lets show() run the real layout without putting a window on the screen.
    section.setAttribute(Qt::WA_DontShowOnScreen);
    section.show();
    // One pass is not enough to rely on: a wrapping label learns its width from the first layout,
    // and its new height can ask the parents for another.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    // Guards the test itself: unless the words take more than two lines at this width, the height
    // check below would prove nothing about wrapping.
    ASSERT_GT(words->heightForWidth(words->width()), QFontMetrics(words->font()).height() * 2);
    EXPECT_GE(words->height(), words->heightForWidth(words->width()));
    // Positions are mapped into the card, since the rows may sit in nested widgets. With a top
    // margin of 16 the first row starts at 16 and the second at 16 + 30 + 8 = 54, so none of the
    // spare height slips between them.
    EXPECT_EQ(first->mapTo(section.card(), QPoint(0, 0)).y(), section.card()->contentLayout()->contentsMargins().top());
    EXPECT_EQ(words->mapTo(section.card(), QPoint(0, 0)).y(), first->mapTo(section.card(), QPoint(0, 0)).y() + 30 + 8);
}

TEST_F(RowsAndMessages, RowsDetailWrapsAndDisabledTextsFadeToHalf)
{
    // An empty detail string counts the same as no detail, so no blank line is reserved under the
    // title.
    FrostRow empty("Title", QString(""), FrostTone::plain, std::nullopt, nullptr);
    EXPECT_EQ(empty.detailLabel(), nullptr);
    auto* toggle = new FrostToggle(true);
    FrostRow row("Keep metadata", QString("Removes the camera, the date and where the picture was taken, "
                                          "so nothing private travels with it."),
                 FrostTone::warning, QString("location.slash"), toggle);
    ASSERT_NE(row.detailLabel(), nullptr);
    EXPECT_EQ(row.detailLabel()->color(), Frost::Token::warning);
    // Zero stands for no limit on lines, so the detail wraps as far as it needs and its last line
    // ends without an ellipsis.
    EXPECT_EQ(row.detailLabel()->maximumLines(), 0);
    EXPECT_GT(row.detailLabel()->linesAt(120).size(), 1);
    EXPECT_FALSE(row.detailLabel()->linesAt(120).last().endsWith(QChar(0x2026)));

    // Disabling the row reaches its control through the parent, as Qt passes the state on to
    // children. Texts and switch fade by different amounts, 0.5 and 0.55.
    row.setEnabled(false);
    EXPECT_DOUBLE_EQ(row.titleLabel()->disabledOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(row.detailLabel()->disabledOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(toggle->disabledOpacity(), 0.55);
    EXPECT_FALSE(toggle->isEnabled());

    FrostToggleRow toggleRow("Sound", std::nullopt, std::nullopt, true);
    EXPECT_TRUE(toggleRow.toggle()->isOn());
}

TEST_F(RowsAndMessages, ADetailThatFitsBesideItsControlStaysOnOneLine)
{
    // The words may come as near the control as the row's spacing and its
    // least space: a row only that wide keeps a one-line detail on one line.
    const QString text = QStringLiteral("Date, camera and GPS are left out");
    // The spare width is added to the calculated least width, so the middle case sits exactly on
    // the limit and the last one a single pixel below it.
    const struct {
        const char* name;
        int spare;
        qsizetype lines;
    } table[] = {
        {"room to spare", 40, 1},
        {"just room", 0, 1},
        {"a point short", -1, 2},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        FrostToggleRow toggleRow(QStringLiteral("Remove camera and location"), text, std::nullopt, true);
        FrostLabel* detail = toggleRow.detailLabel();
        ASSERT_NE(detail, nullptr);
        // The wider of the two texts decides how much room the words need. The sum below uses the
        // detail, so it holds just when the detail is at least as wide as the title.
        ASSERT_GE(detail->sizeHint().width(), toggleRow.titleLabel()->sizeHint().width());
        // No symbol is given to this row, so the sum has no term for one: words, spacing, least
        // space and switch.
        const int least = detail->sizeHint().width() + FrostRow::spacing + FrostRow::leastSpace +
                          toggleRow.toggle()->sizeHint().width();
        settle(toggleRow, QSize(least + row.spare, 60));
        const QStringList lines = detail->shownLines();
        EXPECT_EQ(lines.size(), row.lines) << lines.join(u'|').toStdString();
        // Lines break at spaces, so joining them with a space has to give back the full text; a
        // cut or lost word would show here.
        EXPECT_EQ(lines.join(u' '), text);
        // Maps the label's width, not its last pixel, so the result is the outer edge and the
        // distance to the switch needs no correction.
        const int wordsEnd = detail->mapTo(&toggleRow, QPoint(detail->width(), 0)).x();
        EXPECT_GE(toggleRow.toggle()->x() - wordsEnd, FrostRow::spacing + FrostRow::leastSpace);
    }
}

TEST_F(RowsAndMessages, ARowsWordsKeepTheLeastSpaceFromTheControlAndALongTitleWraps)
{
    // Rows of several widths, titles short and long, with a switch or a
    // wider button: the words never come nearer the control than the row's
    // spacing and its least space, and a title that does not fit wraps,
    // whole, onto more lines.
    const QString shortTitle = QStringLiteral("Sound");
    const QString longTitle =
        QStringLiteral("Keep the date, the camera and the place a photo was taken when it is made smaller");
    const struct {
        const char* name;
        int width;
        QString title;
        std::optional<QString> detail;
        bool button;
    } table[] = {
        {"short title, wide row", 480, shortTitle, std::nullopt, false},
        {"short title, narrow row, button", 200, shortTitle, std::nullopt, true},
        {"long title, wide row", 480, longTitle, std::nullopt, false},
        {"long title, settings row", 340, longTitle, std::nullopt, false},
        {"long title, narrow row, button", 220, longTitle, std::nullopt, true},
        {"long title with a detail", 260, longTitle, QStringLiteral("Only pictures from a camera have them."), false},
        {"one long word", 200, QStringLiteral("Thumbnailsandpreviewsforeveryfolder"), std::nullopt, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        QWidget window;
        QVBoxLayout* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // The two controls differ in width, and the wider button leaves the words less room in the
        // narrow rows.
        QWidget* control = row.button ? static_cast<QWidget*>(new FrostButton(QStringLiteral("Choose…")))
                                      : static_cast<QWidget*>(new FrostToggle(true));
        auto* frostRow = new FrostRow(row.title, row.detail, FrostTone::plain, QString("camera"), control);
        column->addWidget(frostRow);
        // The stretch takes what is left of the 600 height, so the row keeps the height it asks
        // for and is not pulled taller.
        column->addStretch(1);
        settle(window, QSize(row.width, 600));

        FrostLabel* title = frostRow->titleLabel();
        const int wordsEnd = title->mapTo(frostRow, QPoint(title->width(), 0)).x();
        EXPECT_GE(control->x() - wordsEnd, FrostRow::spacing + FrostRow::leastSpace);
        if (FrostLabel* detail = frostRow->detailLabel()) {
            // The detail may not reach further right than the title, so the distance checked for
            // the title holds for both.
            EXPECT_LE(detail->mapTo(frostRow, QPoint(detail->width(), 0)).x(), wordsEnd);
        }
        EXPECT_EQ(control->size(), control->sizeHint()) << "the control keeps its size";
        // QRect::right() counts the last pixel inside, hence width - 1 for a control that touches
        // the row's right edge.
        EXPECT_LE(control->geometry().right(), frostRow->width() - 1);

        // Nothing of the title is cut: every line is drawn, whole.
        const QStringList lines = title->shownLines();
        // Spaces are removed from both sides because a single long word is broken inside itself,
        // and joining its pieces would add a space that the title never had.
        EXPECT_EQ(lines.join(u' ').remove(u' ').toStdString(), QString(row.title).remove(u' ').toStdString());
        for (const QString& line : lines)
            EXPECT_LE(QFontMetricsF(title->font()).horizontalAdvance(line), title->width() + 0.5) << line.toStdString();
        // The height wanted at this width, shared among the lines, gives one line's height. The
        // label must then be a whole number of such lines high, so no line is left half hidden.
        const int lineHeight = title->heightForWidth(title->width()) / int(lines.size());
        EXPECT_EQ(title->height(), lineHeight * lines.size());
        // Works out the title's room by hand: the row's width less 22, two spacings, the least
        // space and the control. Whether one line or several are expected follows from this sum
        // and not from the table, so the cases hold with other fonts.
        const bool fits = QFontMetricsF(title->font()).horizontalAdvance(row.title) <=
                          row.width - 22 - FrostRow::spacing * 2 - FrostRow::leastSpace - control->width();
        if (fits) {
            EXPECT_EQ(lines.size(), 1);
        } else {
            EXPECT_GT(lines.size(), 1) << "a title too long for its row wraps";
            EXPECT_GE(frostRow->height(), title->height());
        }
    }
}

TEST_F(RowsAndMessages, SliderRowsNameTheirSliderAndLineUp)
{
    FrostSliderRow row("Quality", "80%", 0.8, 0, 1, 0.05);
    // The slider has no text of its own, so the row's title is given to it as the name that
    // assistive tools read.
    EXPECT_EQ(row.slider()->accessibleName(), "Quality");
    row.setValueText("85%");
    EXPECT_EQ(row.valueLabel()->text(), "85%");

    // The last two numbers fix the widths of the title and value columns. That makes sliders of
    // separate lines start and end together although their titles differ in length: both begin at
    // 80 + 10 = 90.
    FrostSliderLine first("Width", "1280", 1280, 100, 4000, 10, 80, 50);
    FrostSliderLine second("Quality of output", "80", 80, 0, 100, 1, 80, 50);
    grab(first, QSize(400, 30));
    grab(second, QSize(400, 30));
    EXPECT_EQ(first.slider()->geometry().left(), second.slider()->geometry().left());
    EXPECT_EQ(first.slider()->geometry().width(), second.slider()->geometry().width());
    EXPECT_EQ(first.slider()->geometry().left(), 80 + 10);
    EXPECT_EQ(first.valueLabel()->width(), 50);
}

TEST_F(RowsAndMessages, ActionRowsHaveMinimumHeightsAndAKeyBeforeTheChevron)
{
    FrostActionRow compact("folder", "Open folder", std::nullopt, std::nullopt, true);
    FrostActionRow normal("folder", "Open folder", QString("Shows it in the file manager"), QString("Ctrl+O"), false);
    EXPECT_GE(compact.sizeHint().height(), 36);
    // A compact row has to stay under the normal minimum of 44, otherwise the two kinds would look
    // the same.
    EXPECT_LT(compact.sizeHint().height(), 44);
    EXPECT_GE(normal.sizeHint().height(), 44);
    grab(normal, QSize(360, 44));
    // The rectangles are read after a grab at a set size, since their places depend on the width
    // of the row.
    EXPECT_LT(normal.keyRect().right(), normal.chevronRect().left());
    // Without a key the rectangle is empty, so nothing is reserved in front of the chevron.
    EXPECT_TRUE(compact.keyRect().isEmpty());

    const QImage rest = grab(normal, QSize(360, 44));
    EXPECT_TRUE(near(rest.pixelColor(180, 0), Frost::border()));
    normal.setHovering(true);
    const QImage hovered = grab(normal, QSize(360, 44));
    EXPECT_TRUE(near(hovered.pixelColor(180, 0), Frost::borderStrong()));
    EXPECT_TRUE(near(hovered.pixelColor(180, 3), Frost::surfaceRaised()));

    QSignalSpy clicked(&normal, &FrostActionRow::clicked);
    click(normal, QPointF(200, 22));
    EXPECT_EQ(clicked.count(), 1);
    normal.setEnabled(false);
    click(normal, QPointF(200, 22));
    EXPECT_EQ(clicked.count(), 1);
    // The disabled row is drawn as a whole at 0.4 over a transparent image, so its fill keeps that
    // alpha: about 102 of 255. The tolerance covers the rounding to 8 bits.
    EXPECT_NEAR(grab(normal, QSize(360, 44)).pixelColor(180, 3).alphaF(), 0.4, 0.01);
}

TEST_F(RowsAndMessages, CalloutShowsWhatIsGiven)
{
    FrostCallout bare("info.circle.fill", "Nothing to convert", "", FrostTone::info);
    // An empty message and a missing dismiss action each leave their part unbuilt, not merely
    // hidden.
    EXPECT_EQ(bare.messageLabel(), nullptr);
    EXPECT_EQ(bare.dismissButton(), nullptr);

    int dismissed = 0;
    FrostCallout full("exclamationmark.triangle.fill", "Some files were skipped",
                      "Three pictures could not be read and were left as they were.", FrostTone::warning,
                      [&] { ++dismissed; }, new FrostButton("Show", FrostButtonStyle::frostSmall()));
    ASSERT_NE(full.messageLabel(), nullptr);
    ASSERT_NE(full.dismissButton(), nullptr);
    EXPECT_EQ(full.dismissButton()->toolTip(), "Dismiss");
    // The callout's height follows its width because the message wraps. heightForWidth() can
    // answer with no usable height, and 120 then stands in for it.
    const QImage image = grab(full, QSize(360, full.heightForWidth(360) > 0 ? full.heightForWidth(360) : 120));
    click(*full.dismissButton());
    EXPECT_EQ(dismissed, 1);
    // The warning wash over the surface, and a ring at 45 %.
    const QColor warning = Frost::warning();
    const QColor surface = Frost::surface();
    // Blends one colour channel, 91 % surface with 9 % warning. A surface of 40 and a warning of
    // 240 give 36.4 + 21.6 = 58.
    const auto mix = [](int a, int b) { return qRound(a * 0.91 + b * 0.09); };
    // Six pixels in, at half height, the sample lies past the ring and before the content, so it
    // shows the wash alone.
    EXPECT_TRUE(near(image.pixelColor(6, image.height() / 2),
                     QColor(mix(surface.red(), warning.red()), mix(surface.green(), warning.green()),
                            mix(surface.blue(), warning.blue())),
                     3));
    EXPECT_GT(full.messageLabel()->linesAt(200).size(), 1);
}

TEST_F(RowsAndMessages, NoticeNeedsBothActionTitleAndAction)
{
    FrostNotice titleOnly("info.circle.fill", "Saved", FrostTone::success, "Undo");
    // A title without an action would be a button that does nothing, and an action without a title
    // one that cannot be read, so neither gets built.
    EXPECT_EQ(titleOnly.actionButton(), nullptr);
    FrostNotice actionOnly("info.circle.fill", "Saved", FrostTone::success, "", [] {});
    EXPECT_EQ(actionOnly.actionButton(), nullptr);
    int acted = 0;
    int dismissed = 0;
    // The two counters are captured by reference and declared before the notice, so they outlive
    // the callbacks it holds.
    FrostNotice both("info.circle.fill", "Saved", FrostTone::success, "Undo", [&] { ++acted; }, [&] { ++dismissed; });
    ASSERT_NE(both.actionButton(), nullptr);
    ASSERT_NE(both.dismissButton(), nullptr);
    EXPECT_EQ(both.dismissButton()->size(), QSize(20, 20));
    EXPECT_EQ(both.dismissButton()->toolTip(), "Dismiss");
    grab(both, QSize(360, 38));
    click(*both.actionButton());
    click(*both.dismissButton());
    EXPECT_EQ(acted, 1);
    EXPECT_EQ(dismissed, 1);
    EXPECT_GE(both.minimumSizeHint().height(), 38);
    EXPECT_EQ(both.textLabel()->maximumLines(), 2);
    const QString longText = QString("word ").repeated(60);
    FrostNotice wordy("info.circle.fill", longText, FrostTone::plain);
    // Sixty words would need far more than two lines at this width. Unlike a row's detail, a
    // notice stops at its limit and ends with an ellipsis.
    EXPECT_EQ(wordy.textLabel()->linesAt(150).size(), 2);
    EXPECT_TRUE(wordy.textLabel()->linesAt(150).last().endsWith(QChar(0x2026)));
}

TEST_F(RowsAndMessages, HintTooltipFallsBackToItsText)
{
    // Without a separate help text the hint repeats its own words, so they can still be read in
    // full when the label itself is cut.
    EXPECT_EQ(FrostHint("Drop pictures here").toolTip(), "Drop pictures here");
    EXPECT_EQ(FrostHint("Drop pictures here", "Any picture format").toolTip(), "Any picture format");
}

TEST_F(RowsAndMessages, DropZoneLightsUpWhileTargeted)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* zone = new FrostDropZone("square.and.arrow.down", "Drop pictures", "", false);
    layout->addWidget(zone);
    grab(window, QSize(800, 260));
    EXPECT_EQ(zone->detailLabel(), nullptr);

    EXPECT_DOUBLE_EQ(zone->borderWidth(), 1.5);
    EXPECT_EQ(zone->symbolView()->drawnColor(), Frost::secondary());
    zone->setTargeted(true);
    // Being targeted changes the border's width and the symbol's colour together, and both are
    // read from the zone without waiting for a paint.
    EXPECT_DOUBLE_EQ(zone->borderWidth(), 2);
    EXPECT_EQ(zone->symbolView()->drawnColor(), Frost::accent());
    // Cuts the plate out of the zone's picture, so that y 0 in the copy is the plate's own top
    // border wherever the plate lies in the zone.
    const QImage lit = grab(*zone, QSize(420, 200)).copy(zone->plate()->geometry());
    EXPECT_TRUE(near(lit.pixelColor(210, lit.height() / 2), Frost::surfaceRaised()));
    // The border is dashed: along the top edge some pixels are accent, some are not.
    int accent = 0;
    int gaps = 0;
    // Starts and ends 40 pixels from the sides of a 420 wide plate to stay clear of the corners.
    // Of the 340 samples, a solid border would give hardly any gaps and a missing one no accent,
    // so asking for more than 100 of both detects either.
    for (int x = 40; x < 380; ++x) {
        if (near(lit.pixelColor(x, 0), Frost::accent(), 10))
            ++accent;
        else
            ++gaps;
    }
    EXPECT_GT(accent, 100);
    EXPECT_GT(gaps, 100);
}

TEST_F(RowsAndMessages, DropZoneStays420WideCentredAndAsTallAsItsContentHoweverItIsLaidOut)
{
    // Shown off screen at a size, its layouts settled as in the window pictures.
    const auto settle = [](QWidget& window, const QSize& size) {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(size);
        window.show();
        // Delivers just the pending layout requests, in several rounds, because settling an inner
        // layout can post a new request to the one around it.
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    const auto findings = [](QWidget& window) {
        QStringList lines;
        // Findings are turned into readable lines, so a failed comparison with the empty list
        // prints which widget has which problem.
        for (const LayoutFinding& finding : LayoutWalker::walk(window))
            lines << finding.widget + QStringLiteral(": ") + finding.problem;
        return lines;
    };
    // Laid out as the only thing in a tall well, without an alignment and centred.
    const struct {
        const char* name;
        Qt::Alignment alignment;
    } placements[] = {{"no alignment", {}}, {"centred", Qt::AlignHCenter}};
    for (const auto& placement : placements) {
        SCOPED_TRACE(placement.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(16, 16, 16, 16);
        auto* zone = new FrostDropZone("square.and.arrow.down", "Drop pictures",
                                       "HEIC, JPEG, PNG, TIFF, WebP, GIF and more. Nothing leaves this computer.", false);
        // The stretch offers the zone the whole well, 600 - 32 = 568 high, which it must not take
        // up with its plate.
        layout->addWidget(zone, 1, placement.alignment);
        settle(window, QSize(800, 600));
        // The plate is mapped into the window, so the centring is measured against the window and
        // not against the zone around the plate: (800 - 420) / 2 = 190 on the left.
        const QRect plate(zone->plate()->mapTo(&window, QPoint(0, 0)), zone->plate()->size());
        EXPECT_EQ(plate.width(), 420);
        EXPECT_EQ(plate.left(), (800 - 420) / 2);
        EXPECT_EQ(plate.height(), zone->plate()->heightForWidth(420));
        EXPECT_LT(plate.height(), 300);
        EXPECT_EQ(findings(window), QStringList());

        // Narrower when less is offered, its detail on more lines.
        settle(window, QSize(300, 600));
        // The layout's margins of 16 on both sides leave 268, less than the usual 420, and the
        // plate gives way instead of running over the edge.
        EXPECT_EQ(zone->plate()->width(), 300 - 32);
        EXPECT_EQ(findings(window), QStringList());
    }
}

TEST(FrostFlowRows, BreaksWhenTheNextChildNoLongerFits)
{
    const auto three = sizes({{40, 20}, {40, 20}, {40, 20}});
    // Two children take 40 + 8 + 40 = 88 of the 100; a third would need 136, so it opens a new
    // row. A row holds the indices of its children, its used width and its height.
    const auto rows = FrostFlow::rows(three, 100, 8);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), (FrostFlow::Row{{0, 1}, 88, 20}));
    EXPECT_EQ(rows.at(1), (FrostFlow::Row{{2}, 40, 20}));
    // The width is that of the widest row, and the height adds the spacing between rows: 20 + 8 +
    // 20 = 48.
    EXPECT_EQ(FrostFlow::sizeThatFits(three, 100, 8), QSizeF(88, 48));

    // A child that exactly fills the remaining width stays on the row.
    EXPECT_EQ(FrostFlow::rows(sizes({{46, 20}, {46, 20}}), 100, 8).size(), 1);
    // No children means no rows and no spacing, so the size is zero and never negative.
    EXPECT_EQ(FrostFlow::sizeThatFits({}, 100, 8), QSizeF(0, 0));
    // A missing width means no limit, so the three stay on one row: 3 * 40 + 2 * 8 = 136.
    EXPECT_EQ(FrostFlow::sizeThatFits(three, std::nullopt, 8), QSizeF(136, 20));

    // Wider than the limit: a row of its own, never squeezed, and the
    // reported width never exceeds the proposal.
    const auto wide = sizes({{30, 10}, {150, 10}, {30, 10}});
    const auto wideRows = FrostFlow::rows(wide, 100, 8);
    ASSERT_EQ(wideRows.size(), 3);
    // The row keeps the child's true width of 150, while the total size is capped at the proposed
    // 100. The two numbers differ on purpose.
    EXPECT_EQ(wideRows.at(1).width, 150);
    EXPECT_EQ(FrostFlow::sizeThatFits(wide, 100, 8).width(), 100);

    // Rows are as tall as their tallest child; children align at their tops.
    const auto mixed = sizes({{40, 10}, {40, 30}, {40, 20}});
    EXPECT_EQ(FrostFlow::sizeThatFits(mixed, 100, 8), QSizeF(88, 30 + 8 + 20));
    // Positions start at the rectangle's corner, not at zero. The second child is at 5 + 40 + 8 =
    // 53, and the third goes below the tallest child of the first row, at 5 + 30 + 8 = 43.
    const auto points = FrostFlow::placements(mixed, QRectF(5, 5, 100, 100), 8);
    EXPECT_EQ(points, (QList<QPointF>{{5, 5}, {53, 5}, {5, 43}}));
}

TEST(FrostFlowRows, GetsEveryRowInsideATopAlignedBox)
{
    // A card's column aligns its rows at the top, and such a box sizes a
    // row by its hint: the flow's hint follows the width it was given.
    QWidget card;
    // Wide enough for two blocks in a row and taller than the flow needs, so spare height is there
    // to be wrongly used.
    card.resize(100, 120);
    auto* column = new QVBoxLayout(&card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setAlignment(Qt::AlignTop);
    auto* chips = new QWidget;
    // Given a parent, the layout installs itself on that widget, so the blocks added below become
    // its children.
    auto* flow = new FrostFlow(8, chips);
    QList<Block*> blocks;
    for (int i = 0; i < 3; ++i) {
        blocks << new Block(40, 20);
        flow->addWidget(blocks.last());
    }
    column->addWidget(chips);
    card.setAttribute(Qt::WA_DontShowOnScreen);
    card.show();
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    // The flow gets the full width of 100 but just its two rows of the height, 48 out of 120.
    EXPECT_EQ(chips->geometry(), QRect(0, 0, 100, 48));
    for (Block* block : blocks) {
        EXPECT_TRUE(chips->rect().contains(block->geometry())) << block->geometry().y();
        // The visible region is what remains after clipping by the parents. If it equals the
        // block's own rectangle, no part of the block falls outside the box.
        EXPECT_EQ(block->visibleRegion().boundingRect(), block->rect());
    }
    // Once laid out at 100 wide, the hint describes two rows. Left at the one-row hint of 136 by
    // 20, the box would be a row too short.
    EXPECT_EQ(flow->sizeHint(), QSize(88, 48));
}

TEST(FrostFlowRows, PlacesWidgetsInALayout)
{
    QWidget host;
    auto* flow = new FrostFlow(8, &host);
    auto* a = new Block(40, 20);
    auto* b = new Block(40, 20);
    auto* c = new Block(40, 20);
    flow->addWidget(a);
    flow->addWidget(b);
    flow->addWidget(c);
    EXPECT_TRUE(flow->hasHeightForWidth());
    EXPECT_EQ(flow->heightForWidth(100), 48);
    // No geometry has been set yet, so the hint is still that of one unlimited row. Asking for the
    // height at 100 just before must not change it.
    EXPECT_EQ(flow->sizeHint(), QSize(136, 20));
    host.resize(100, 48);
    // Sets the geometry by hand, so the placement is tested without showing the host or running
    // its events.
    flow->setGeometry(QRect(0, 0, 100, 48));
    EXPECT_EQ(a->geometry(), QRect(0, 0, 40, 20));
    EXPECT_EQ(b->geometry(), QRect(48, 0, 40, 20));
    EXPECT_EQ(c->geometry(), QRect(0, 28, 40, 20));
    EXPECT_EQ(flow->count(), 3);
    // takeAt() hands the layout item to the caller, who has to delete it. The widget is not
    // deleted with the item; it stays a child of the host.
    delete flow->takeAt(0);
    EXPECT_EQ(flow->count(), 2);
}

TEST_F(RowsAndMessages, DropZoneActionsThatWrapAtThePanelsWidthGetAllTheirLinesInAWideWell)
{
    // Words that take one line across the well but two across the panel.
    auto* actions = new QWidget;
    auto* column = new QVBoxLayout(actions);
    column->setContentsMargins(0, 0, 0, 0);
    auto* words = new FrostLabel(QStringLiteral("opens the clipboard's picture from any app, wherever it was copied from"),
                                 FrostText::detail, Frost::Token::secondary);
    // Without a limit on lines the label can wrap, and its height then depends on the width it
    // really gets.
    words->setMaximumLines(0);
    column->addWidget(words);
    auto* button = new FrostButton(QStringLiteral("Open a File…"));
    column->addWidget(button, 0, Qt::AlignHCenter);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addStretch(1);
    auto* zone = new FrostDropZone("photo.badge.plus", "Drop a screenshot here", "", false, actions);
    // With stretches around it and an alignment, the zone is given the height it asks for. A
    // height worked out for the 1100 wide well would allow one line, though the panel is narrower
    // and needs two.
    layout->addWidget(zone, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(1100, 700);
    window.show();
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // These two assertions set the scene: the panel is at its greatest width and the words do wrap
    // there. If either failed, the height checks below would pass without testing anything.
    ASSERT_EQ(zone->plate()->width(), FrostDropZone::maximumZoneWidth);
    ASSERT_GE(words->linesAt(words->width()).size(), 2);
    EXPECT_GE(words->height(), words->heightForWidth(words->width()));
    // When the words get too little height, the widget under them can be the one that is squeezed,
    // so the button is checked as well.
    EXPECT_GE(button->height(), button->minimumSizeHint().height());
    // The plate must be exactly as high as its content needs at its own final width, neither cut
    // short nor padded out.
    EXPECT_EQ(zone->plate()->height(), zone->plate()->heightForWidth(zone->plate()->width()));
    EXPECT_TRUE(LayoutWalker::walk(window).isEmpty());
}
