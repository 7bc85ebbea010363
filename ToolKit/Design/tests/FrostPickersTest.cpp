/*
 * Checks the segmented picker, the menu button with its popover list, and the list's rows, by
 * measuring size hints, sampling pixels of grabbed images and sending clicks and keys. The tests
 * build their controls from option lists and a starting value, which need not match an option.
 * Input then travels from a click or key through the control to its selection, and signal spies
 * watch it arrive. Expected sizes are spelled out as sums, so a changed padding or gap shows up as
 * a changed term.
 */
#include "DesignTest.h"

#include "ToolKit/Design/Controls/FrostDivider.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostMenuItem.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace ToolKit;
using namespace ToolKit::Testing;

namespace {

class Pickers : public DesignTest {
protected:
    // The entries differ on purpose: the first has a title alone, the second adds a symbol, and
    // the third leaves the symbol empty and sets the last flag, which puts a divider before it in
    // the menu list. Tests refer to them by index, so their order matters.
    static QList<FrostOption> formats()
    {
        return {{"jpg", "JPG"}, {"png", "PNG", "photo"}, {"heic", "HEIC", QString(), true}};
    }
};

} // namespace

TEST_F(Pickers, OptionsAreFoundByValue)
{
    const auto options = formats();
    EXPECT_EQ(FrostOption::find(options, "png")->title, "PNG");
    EXPECT_EQ(FrostOption::find(options, "png")->id(), QVariant("png"));
    // A value that is not in the list gives null, so a result has to be tested before it is
    // dereferenced unless the value is known to be there.
    EXPECT_EQ(FrostOption::find(options, "gif"), nullptr);
}

TEST_F(Pickers, SegmentedSizes)
{
    FrostSegmented fitted(formats(), "jpg", true);
    // The 34 is a segment of 28 with an edge of 3 above and below it, as the next checks show.
    EXPECT_EQ(fitted.sizeHint().height(), 34);
    const QList<QRectF> segments = fitted.segmentRects(fitted.sizeHint().width());
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments.at(0).topLeft(), QPointF(3, 3));
    EXPECT_EQ(segments.at(0).height(), 28);
    // QRectF::right() is left plus width, without the one-pixel offset of QRect, so the gap of 2
    // can be compared directly.
    EXPECT_DOUBLE_EQ(segments.at(1).left(), segments.at(0).right() + 2);
    // A fitted segment follows its own content, so segments differ in width; 24 is the padding of
    // both sides together.
    EXPECT_DOUBLE_EQ(segments.at(0).width(), fitted.contentWidth(0) + 24);
    EXPECT_EQ(fitted.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    // Stretched: three segments share 300 - 6 - 4 in a 300-wide control.
    FrostSegmented stretched(formats(), "jpg", false);
    // The container is declared after the picker and so is destroyed first. Adding the picker to
    // the layout makes it the container's child, which matters at the end of this block.
    QWidget container;
    auto* layout = new QHBoxLayout(&container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&stretched);
    grab(container, QSize(300, 34));
    EXPECT_EQ(stretched.width(), 300);
    // The 6 is the two outer edges and the 4 the two gaps between three segments, which leaves 290
    // / 3, about 96.67 for each whatever its title.
    for (const QRectF& segment : stretched.segmentRects(300))
        EXPECT_NEAR(segment.width(), (300 - 6 - 4) / 3.0, 1e-9);
    // The picker lives on the stack. Were it still a child when the container is destroyed, the
    // container would delete it, so it is taken out of the layout and its parent cleared first.
    layout->removeWidget(&stretched);
    stretched.setParent(nullptr);

    // Padding alone: an option with neither symbol nor title, and no options at all.
    FrostSegmented blankStretched({{1, ""}}, 1, false);
    FrostSegmented blankFitted({{1, ""}}, 1, true);
    // With no content the width is edges plus padding: 6 + 16 = 22 when stretched, 6 + 24 = 30
    // when fitted. The stretched kind asks for less padding.
    EXPECT_EQ(blankStretched.sizeHint().width(), 6 + 16);
    EXPECT_EQ(blankFitted.sizeHint().width(), 6 + 24);
    FrostSegmented empty({}, QVariant(), true);
    // Without segments just the edges remain, and no gap is subtracted for the missing neighbours.
    EXPECT_EQ(empty.sizeHint(), QSize(6, 6));
}

TEST_F(Pickers, SegmentedClicksPickAndHighlight)
{
    FrostSegmented picker(formats(), "jpg", true);
    QImage image = grab(picker);
    const QList<QRectF> segments = picker.segmentRects(picker.width());
    // Four pixels in from the segment's left edge is still padding, so the sample meets the
    // background and not a letter; 17 is the middle of the 34 high control.
    EXPECT_TRUE(near(image.pixelColor(qRound(segments.at(0).left() + 4), 17), Frost::selected()));
    EXPECT_TRUE(near(image.pixelColor(qRound(segments.at(2).left() + 4), 17), Frost::well()));

    QSignalSpy picked(&picker, &FrostSegmented::selectionChanged);
    click(picker, segments.at(2).center());
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0), QVariant("heic"));
    EXPECT_EQ(picker.chosenIndex(), 2);
    // Picking the chosen segment writes the same value again.
    click(picker, picker.segmentRects(picker.width()).at(2).center());
    EXPECT_EQ(picked.count(), 2);
    EXPECT_EQ(picker.selection(), QVariant("heic"));

    // The count has to stay at 2 after this, since a disabled picker ignores the click on its
    // first segment.
    picker.setEnabled(false);
    click(picker, picker.segmentRects(picker.width()).at(0).center());
    EXPECT_EQ(picked.count(), 2);
}

TEST_F(Pickers, SegmentedWithoutAMatchShowsNoHighlight)
{
    FrostSegmented picker(formats(), "gif", true);
    // A selection that matches no option is kept as index -1 and does not fall back to the first
    // segment.
    EXPECT_EQ(picker.chosenIndex(), -1);
    const QImage image = grab(picker);
    for (const QRectF& segment : picker.segmentRects(picker.width()))
        EXPECT_TRUE(near(image.pixelColor(qRound(segment.left() + 4), 17), Frost::well()));
    QSignalSpy picked(&picker, &FrostSegmented::selectionChanged);
    // Picking has to work from the state without a highlight too, where there is no earlier
    // segment to move from.
    click(picker, picker.segmentRects(picker.width()).at(1).center());
    EXPECT_EQ(picker.chosenIndex(), 1);
}

TEST_F(Pickers, SegmentedInAGridStandsInRowsThatGiveEverySegmentItsWords)
{
    const QList<FrostOption> keys{{"a", "Ctrl+Alt+Super+T"}, {"b", "Ctrl+Alt+Super+G"}, {"c", "Shift+Super+2"},
                                  {"d", "Ctrl+Shift+Super+T"}};
    FrostSegmented picker(keys, "a", false);
    // Read before the columns are set, because the grid's height is derived from it: with a row of
    // 34 the two-row hint is 2 * 28 + 2 + 6 = 64.
    const int oneRow = picker.sizeHint().height();
    picker.setColumns(2);
    EXPECT_EQ(picker.columns(), 2);
    EXPECT_EQ(picker.rows(), 2);
    EXPECT_EQ(picker.sizeHint().height(), 2 * (oneRow - 6) + 2 + 6) << "two rows of segments, 2 apart";
    EXPECT_EQ(picker.minimumSizeHint(), picker.sizeHint()) << "a grid is never squeezed";
    qreal widest = 0;
    for (int i = 0; i < keys.size(); ++i)
        widest = std::max(widest, picker.contentWidth(i));
    // Grabbed at exactly the hinted size, the tightest the grid accepts, so a hint that is too
    // small would show up as a segment narrower than its words.
    const QImage image = grab(picker, picker.sizeHint());
    const QList<QRectF> segments = picker.segmentRects(picker.width());
    ASSERT_EQ(segments.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The widest title sets the bound for the four segments, not their own titles; the half
        // pixel allows for rounding to whole pixels.
        EXPECT_GE(segments.at(i).width() + 0.5, widest + 2 * picker.segmentPadding()) << "every title has its room";
        EXPECT_TRUE(QRectF(picker.rect()).contains(segments.at(i)));
    }
    // Options fill the grid row by row: 0 and 1 on top, 2 and 3 below, so 2 shares its left edge
    // with 0.
    EXPECT_DOUBLE_EQ(segments.at(2).left(), segments.at(0).left());
    EXPECT_DOUBLE_EQ(segments.at(2).top(), segments.at(0).bottom() + 2);
    EXPECT_DOUBLE_EQ(segments.at(1).top(), segments.at(0).top());
    EXPECT_TRUE(near(image.pixelColor(qRound(segments.at(0).left() + 6), qRound(segments.at(0).center().y())),
                     Frost::selected()));
    EXPECT_TRUE(near(image.pixelColor(qRound(segments.at(3).left() + 6), qRound(segments.at(3).center().y())),
                     Frost::well()));

    // A click in the second row picks there, and the highlight ends up on it.
    QSignalSpy picked(&picker, &FrostSegmented::selectionChanged);
    click(picker, segments.at(3).center());
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0), QVariant("d"));
    // Up and down move a row; left and right along the options.
    QTest::keyClick(&picker, Qt::Key_Up);
    // From index 3, Up goes back by the two columns to 1, Left goes to 0, and Down goes forward by
    // two to 2.
    EXPECT_EQ(picker.selection(), QVariant("b"));
    QTest::keyClick(&picker, Qt::Key_Left);
    EXPECT_EQ(picker.selection(), QVariant("a"));
    QTest::keyClick(&picker, Qt::Key_Down);
    EXPECT_EQ(picker.selection(), QVariant("c"));
}

TEST_F(Pickers, MenuButtonShowsTheCurrentOptionOrChoose)
{
    FrostMenu menu(formats(), "png");
    EXPECT_EQ(menu.buttonTitle(), "PNG");
    EXPECT_EQ(menu.sizeHint().height(), 28);
    FrostMenu none(formats(), "gif");
    EXPECT_EQ(none.buttonTitle(), "Choose");
    FrostMenu empty({}, QVariant());
    EXPECT_EQ(empty.buttonTitle(), "Choose");
    // The current option's symbol widens the button.
    FrostMenu plain(formats(), "jpg");
    // Both titles have three letters, so the difference comes mainly from the symbol and the space
    // beside it, which is why it must exceed the symbol's side alone.
    EXPECT_GT(menu.sizeHint().width() - plain.sizeHint().width(), Frost::symbolSide(11));

    const QImage rest = grab(menu);
    // Row 0 of the image is the border and row 3 is the fill above the title, so neither sample
    // depends on the text.
    EXPECT_TRUE(near(rest.pixelColor(menu.width() / 2, 0), Frost::borderStrong()));
    EXPECT_TRUE(near(rest.pixelColor(menu.width() / 2, 3), Frost::surface()));
    menu.setHovering(true);
    EXPECT_TRUE(near(grab(menu).pixelColor(menu.width() / 2, 0), Frost::text()));
}

TEST_F(Pickers, MenuOpensAListAndAPickClosesIt)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* menu = new FrostMenu(formats(), "png");
    layout->addWidget(menu);
    window.show();
    QSignalSpy picked(menu, &FrostMenu::selectionChanged);

    click(*menu);
    ASSERT_TRUE(menu->showing());
    FrostMenuPopover* list = menu->popover();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_GE(list->width(), FrostMenuPopover::minimumWidth);
    ASSERT_EQ(list->items().size(), 3);
    EXPECT_TRUE(list->items().at(1)->chosen());
    EXPECT_FALSE(list->items().at(0)->chosen());
    EXPECT_EQ(list->items().at(0)->height(), FrostMenuItem::rowHeight);
    // A group starts with a divider.
    EXPECT_EQ(list->findChildren<FrostDivider*>().size(), 1);
    // The open button keeps the text-coloured border.
    EXPECT_TRUE(near(grab(*menu).pixelColor(menu->width() / 2, 0), Frost::text()));

    click(*list->items().at(2));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0), QVariant("heic"));
    EXPECT_EQ(menu->selection(), QVariant("heic"));
    EXPECT_FALSE(menu->showing());

    // A second click on the button closes an open list.
    click(*menu);
    EXPECT_TRUE(menu->showing());
    click(*menu);
    EXPECT_FALSE(menu->showing());
}

TEST_F(Pickers, MenuListScrollsPastItsHeightAndATheme)
{
    QList<FrostOption> many;
    for (int i = 0; i < 30; ++i)
        many.append({i, QStringLiteral("Option %1").arg(i)});
    FrostRoot window;
    auto* content = new QWidget;
    auto* layout = new QHBoxLayout(content);
    auto* menu = new FrostMenu(many, 3);
    layout->addWidget(menu);
    window.setContent(content);
    window.show();
    // Opens the list directly, without a click, so the height is tested apart from mouse handling.
    menu->setShowing(true);
    ASSERT_TRUE(menu->showing());
    // Thirty rows would be taller than the limit, so the popover stops at its maximum and leaves
    // the rest to the scroll area.
    EXPECT_EQ(menu->popover()->height(), FrostMenuPopover::maximumHeight);
    EXPECT_EQ(menu->popover()->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // A theme change starts the views afresh: the list closes.
    useTheme("coral");
    // The same menu object is asked after the theme change: the button survives and just its list
    // is closed.
    EXPECT_FALSE(menu->showing());
}

TEST_F(Pickers, MenuRowsHaveASymbolSlotOnlyWithASymbol)
{
    FrostMenuItem with({1, "Photo", "photo"}, false);
    FrostMenuItem without({2, "Photo"}, false);
    // Both rows have the same title, so the exact difference is the slot and its spacing; a row
    // without a symbol reserves no empty slot.
    EXPECT_DOUBLE_EQ(with.sizeHint().width() - without.sizeHint().width(),
                     FrostMenuItem::symbolSlot + FrostMenuItem::spacing);
    FrostMenuItem chosen({2, "Photo"}, true);
    EXPECT_GT(chosen.sizeHint().width(), without.sizeHint().width());
    without.setHovering(true);
    const QImage hovered = grab(without, QSize(180, 30));
    EXPECT_TRUE(near(hovered.pixelColor(90, 2), Frost::surfaceRaised()));
    without.setHovering(false);
    // A row at rest paints no background of its own, so the pixel stays fully transparent and
    // whatever lies behind shows through.
    EXPECT_EQ(grab(without, QSize(180, 30)).pixelColor(170, 2).alpha(), 0);
}
