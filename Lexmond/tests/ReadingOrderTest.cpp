#include "Lexmond/Engine/ReadingOrder.h"

#include "Fragments.h"

#include <gtest/gtest.h>

using namespace Lexmond;

namespace {

const QString prose = QStringLiteral("words of running text here");

// A page of two prose columns, 200 pixels wide with a 60-pixel gutter,
// four lines each, optionally under a heading and over a footer that run
// across both.
QList<TextFragment> twoColumns(bool heading, bool footer)
{
    QList<TextFragment> page;
    if (heading)
        page.append(fragment(QStringLiteral("Heading across the page"), 0, 0, 460, 16));
    for (int i = 0; i < 4; ++i) {
        // The right column first: the recogniser's order is not the reading order.
        page.append(fragment(QStringLiteral("right %1 ").arg(i + 1) + prose, 260, 40 + i * 24, 200, 16));
        page.append(fragment(QStringLiteral("left %1 ").arg(i + 1) + prose, 0, 40 + i * 24, 200, 16));
    }
    if (footer)
        page.append(fragment(QStringLiteral("Footer across the page"), 0, 150, 460, 16));
    return page;
}

QStringList column(const QString& side)
{
    QStringList lines;
    for (int i = 0; i < 4; ++i)
        lines.append(side + QStringLiteral(" %1 ").arg(i + 1) + prose);
    return lines;
}

TEST(ReadingOrderTest, nothingReadableGivesAnEmptyLayout)
{
    EXPECT_TRUE(orderBlocks({}, true).isEmpty());
    const QList<TextFragment> unreadable{fragment(QString(), 0, 0, 50, 10), fragment(QStringLiteral("flat"), 0, 0, 50, 0),
                                         fragment(QStringLiteral("thin"), 0, 0, 0, 10)};
    EXPECT_TRUE(orderBlocks(unreadable, true).isEmpty());
    EXPECT_TRUE(orderBlocks(unreadable, false).isEmpty());
}

TEST(ReadingOrderTest, twoColumnsUnderAHeadingAreReadLeftThenRightThenTheFooter)
{
    const QList<QStringList> expected{{QStringLiteral("Heading across the page")}, column(QStringLiteral("left")),
                                      column(QStringLiteral("right")), {QStringLiteral("Footer across the page")}};
    EXPECT_EQ(textsOf(orderBlocks(twoColumns(true, true), true)), expected);
}

TEST(ReadingOrderTest, withoutColumnDetectionEverythingIsOneBlockByLine)
{
    const QList<QStringList> blocks = textsOf(orderBlocks(twoColumns(true, false), false));
    ASSERT_EQ(blocks.size(), 1);
    ASSERT_EQ(blocks[0].size(), 5);
    EXPECT_EQ(blocks[0][0], QStringLiteral("Heading across the page"));
    EXPECT_EQ(blocks[0][1], QStringLiteral("left 1 ") + prose + QStringLiteral(" right 1 ") + prose);
}

TEST(ReadingOrderTest, rowsOfLabelsAndAmountsStayWholeLikeAReceipt)
{
    QList<TextFragment> receipt;
    const QStringList labels{QStringLiteral("Coffee"), QStringLiteral("Bagel"), QStringLiteral("Juice"), QStringLiteral("Total")};
    const QStringList amounts{QStringLiteral("3.50"), QStringLiteral("2.25"), QStringLiteral("4.00"), QStringLiteral("9.75")};
    for (int i = 0; i < 4; ++i) {
        receipt.append(fragment(amounts[i], 300, i * 24, 40, 16));
        receipt.append(fragment(labels[i], 0, i * 24, 60, 16));
    }
    const QList<QStringList> blocks = textsOf(orderBlocks(receipt, true));
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0], QStringList({QStringLiteral("Coffee 3.50"), QStringLiteral("Bagel 2.25"),
                                      QStringLiteral("Juice 4.00"), QStringLiteral("Total 9.75")}));
}

TEST(ReadingOrderTest, columnsOfRunningTextInMatchingRowsAreStillSplit)
{
    QList<TextFragment> page = twoColumns(false, false);
    EXPECT_EQ(textsOf(orderBlocks(page, true)), QList<QStringList>({column(QStringLiteral("left")), column(QStringLiteral("right"))}));
}

TEST(ReadingOrderTest, threeFragmentsAreNeverSplit)
{
    const QList<TextFragment> three{fragment(QStringLiteral("a b c d"), 0, 0, 100, 16),
                                    fragment(QStringLiteral("e f g h"), 400, 100, 100, 16),
                                    fragment(QStringLiteral("i j k l"), 0, 200, 100, 16)};
    EXPECT_FALSE(findGutter(three, 16).has_value());
    EXPECT_EQ(orderBlocks(three, true).size(), 1);
}

struct GutterCase {
    const char* name;
    double gap;        // pixels between the columns
    double width;      // of each column
    bool splits;
};

void PrintTo(const GutterCase& c, std::ostream* out) { *out << c.name; }

class GutterWidth : public ::testing::TestWithParam<GutterCase> {};

TEST_P(GutterWidth, aGutterMustBeWideEnoughInARegionWideEnough)
{
    const GutterCase c = GetParam();
    QList<TextFragment> page;
    for (int i = 0; i < 3; ++i) {
        page.append(fragment(QStringLiteral("left words of prose"), 0, i * 30, c.width, 16));
        page.append(fragment(QStringLiteral("right words of prose"), c.width + c.gap, i * 30 + 10, c.width, 16));
    }
    EXPECT_EQ(findGutter(page, 16).has_value(), c.splits);
}

// h = 16: a gutter needs at least 19.2 pixels, the region more than 64.
INSTANTIATE_TEST_SUITE_P(Cases, GutterWidth,
                         ::testing::Values(GutterCase{"wide", 40, 200, true}, GutterCase{"narrow", 18, 200, false},
                                           GutterCase{"justWideEnough", 21, 200, true},
                                           GutterCase{"regionTooNarrow", 24, 19, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadingOrderTest, gutterLiesBetweenTheColumns)
{
    const std::optional<Gutter> gutter = findGutter(twoColumns(false, false), 16);
    ASSERT_TRUE(gutter.has_value());
    EXPECT_GE(gutter->lo, 199);
    EXPECT_LE(gutter->hi, 261);
    EXPECT_GT(gutter->hi - gutter->lo, 55);
}

TEST(ReadingOrderTest, columnsInsideColumnsAreSplitNoDeeperThanThreeLevels)
{
    // Sixteen narrow columns of prose, each 100 pixels with 40-pixel gutters:
    // three levels of splitting give at most eight regions.
    QList<TextFragment> page;
    for (int c = 0; c < 16; ++c)
        for (int i = 0; i < 4; ++i)
            page.append(fragment(QStringLiteral("col %1 line %2 has words").arg(c).arg(i), c * 140, i * 24 + (c % 2) * 8, 100, 16));
    const Layout layout = orderBlocks(page, true);
    EXPECT_LE(layout.size(), 8);
    EXPECT_GT(layout.size(), 1);
    int lines = 0;
    for (const Block& block : layout)
        lines += int(block.size());
    EXPECT_GE(lines, 16);
}

TEST(ReadingOrderTest, fragmentsAtOneHeightJoinIntoOneLineLeftToRight)
{
    const Block block = groupIntoLines({fragment(QStringLiteral("world"), 100, 3, 50, 16), fragment(QStringLiteral("hello"), 0, 0, 50, 20),
                                        fragment(QStringLiteral("below"), 0, 30, 50, 16)});
    ASSERT_EQ(block.size(), 2);
    EXPECT_EQ(block[0].text, QStringLiteral("hello world"));
    EXPECT_EQ(block[0].box, QRectF(0, 0, 150, 20));
    EXPECT_EQ(block[1].text, QStringLiteral("below"));
}

TEST(ReadingOrderTest, fragmentsHalfALineApartStayOnLinesOfTheirOwn)
{
    // Centres 8 pixels apart with heights 16: exactly half the smaller height.
    const Block block = groupIntoLines({fragment(QStringLiteral("one"), 0, 0, 50, 16), fragment(QStringLiteral("two"), 100, 8, 50, 16)});
    EXPECT_EQ(block.size(), 2);
}

TEST(ReadingOrderTest, medianTakesTheUpperMiddle)
{
    EXPECT_EQ(median({}), 0);
    EXPECT_EQ(median({5}), 5);
    EXPECT_EQ(median({4, 1, 3, 2}), 3);
    EXPECT_EQ(median({9, 1, 5}), 5);
}

TEST(ReadingOrderTest, rowMatchShareCountsPartnersAtTheSameHeight)
{
    const QList<TextFragment> a{fragment(QStringLiteral("a"), 0, 0, 10, 10), fragment(QStringLiteral("b"), 0, 20, 10, 10),
                                fragment(QStringLiteral("c"), 0, 40, 10, 10), fragment(QStringLiteral("d"), 0, 60, 10, 10)};
    const QList<TextFragment> b{fragment(QStringLiteral("x"), 50, 2, 10, 10), fragment(QStringLiteral("y"), 50, 44, 10, 10)};
    // h = 10: partners must lie less than 3 pixels apart.
    EXPECT_DOUBLE_EQ(rowMatchShare(a, b, 10), 0.25);
    EXPECT_DOUBLE_EQ(rowMatchShare(b, a, 10), 0.5);
    EXPECT_DOUBLE_EQ(rowMatchShare({}, a, 10), 0);
}

TEST(ReadingOrderTest, proseHasThreeWordsOrSixteenCharacters)
{
    const struct {
        QStringList texts;
        bool prose;
    } cases[] = {
        {{}, false},
        {{QStringLiteral("one two three")}, true},
        {{QStringLiteral("one  two")}, false},
        {{QStringLiteral("Überschriftenzeile")}, true},
        {{QStringLiteral("fifteen chars..")}, false},
        {{QStringLiteral("a b c"), QStringLiteral("x"), QStringLiteral("y")}, false},
        {{QStringLiteral("a b c"), QStringLiteral("d e f"), QStringLiteral("y")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.join(QLatin1Char('|')).toStdString());
        QList<TextFragment> fragments;
        for (const QString& text : c.texts)
            fragments.append(fragment(text, 0, 0, 10, 10));
        EXPECT_EQ(looksLikeProse(fragments), c.prose);
    }
}

} // namespace
