#include "Lexmond/Engine/LineJoining.h"

#include "Fragments.h"

#include <gtest/gtest.h>

using namespace Lexmond;

namespace {

// A line of a block: text, its top, its right edge and its height; the left
// edge is 0 and the width follows the right edge.
TextLine line(const QString& text, double top, double right = 400, double height = 16)
{
    return {text, QRectF(0, top, right, height)};
}

TEST(LineJoiningTest, joinWrappedMendsHyphensAndCJK)
{
    const struct {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {
        {"infor-", "mation", "information"},
        {"infor\u00AD", "mation", "information"},
        {"e-", "Mail", "e- Mail"},
        {"2-", "3", "2- 3"},
        {"-", "dash", "- dash"},
        {"日本語の", "文章です", "日本語の文章です"},
        {"日本語", "text", "日本語 text"},
        {"plain", "words", "plain words"},
        {"", "start", "start"},
        {"end", "", "end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(joinWrapped(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), QString::fromUtf8(c.joined));
    }
}

TEST(LineJoiningTest, listItemsStartWithABulletANumberOrALetter)
{
    const struct {
        const char* text;
        bool item;
    } cases[] = {
        {"• milk", true},  {"* eggs", true},       {"– dash item", true}, {"2. second", true},
        {"10) tenth", true}, {"100. hundredth", true}, {"b) bee", true},   {"B. Bee", true},
        {"2.5 kg of flour", false}, {"e.g. this one", false}, {"1.", false}, {"•milk", false},
        {"", false},        {"Hello world", false}, {"1234. too long", false}, {"ab) two letters", false},
        {"a: colon", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(startsListItem(QString::fromUtf8(c.text)), c.item);
    }
}

TEST(LineJoiningTest, cjkIsTheFirstCharactersRange)
{
    EXPECT_TRUE(isCJK(QStringLiteral("漢字")));
    EXPECT_TRUE(isCJK(QStringLiteral("ひらがな")));
    EXPECT_TRUE(isCJK(QStringLiteral("カタカナ")));
    EXPECT_TRUE(isCJK(QStringLiteral("。")));
    EXPECT_TRUE(isCJK(QStringLiteral("Ａ")));
    EXPECT_FALSE(isCJK(QStringLiteral("A漢")));
    EXPECT_FALSE(isCJK(QString()));
    EXPECT_FALSE(isCJK(QStringLiteral("한국어")));
}

TEST(LineJoiningTest, noLinesGiveEmptyTextInEveryMode)
{
    for (JoinMode mode : JoinModes::all()) {
        SCOPED_TRACE(JoinModes::raw(mode).toStdString());
        EXPECT_EQ(assemble({}, mode, true), QString());
        EXPECT_EQ(assemble({fragment(QStringLiteral("x"), 0, 0, 0, 0)}, mode, false), QString());
    }
    EXPECT_EQ(lineCount({}, true), 0);
    EXPECT_EQ(smartJoin({}), QString());
}

TEST(LineJoiningTest, joinModesHaveTheirRawValues)
{
    EXPECT_EQ(JoinModes::all(), QList<JoinMode>({JoinMode::lines, JoinMode::smart, JoinMode::paragraph}));
    for (JoinMode mode : JoinModes::all())
        EXPECT_EQ(JoinModes::from(JoinModes::raw(mode)), mode);
    EXPECT_EQ(JoinModes::raw(JoinMode::smart), QStringLiteral("smart"));
    EXPECT_FALSE(JoinModes::from(QStringLiteral("Smart")).has_value());
    EXPECT_FALSE(JoinModes::from(QString()).has_value());
}

// Two blocks side by side as two prose columns: lines keep their breaks,
// smart separates the blocks by one blank line, paragraph breaks nothing.
TEST(LineJoiningTest, modesSeparateBlocksTheirOwnWay)
{
    QList<TextFragment> page;
    for (int i = 0; i < 3; ++i) {
        page.append(fragment(QStringLiteral("left line %1 of prose").arg(i + 1), 0, i * 22, 200, 16));
        page.append(fragment(QStringLiteral("right line %1 of prose").arg(i + 1), 260, i * 22, 200, 16));
    }
    EXPECT_EQ(assemble(page, JoinMode::lines, true),
              QStringLiteral("left line 1 of prose\nleft line 2 of prose\nleft line 3 of prose\n"
                             "right line 1 of prose\nright line 2 of prose\nright line 3 of prose"));
    EXPECT_EQ(assemble(page, JoinMode::smart, true),
              QStringLiteral("left line 1 of prose left line 2 of prose left line 3 of prose\n\n"
                             "right line 1 of prose right line 2 of prose right line 3 of prose"));
    EXPECT_EQ(assemble(page, JoinMode::paragraph, true),
              QStringLiteral("left line 1 of prose left line 2 of prose left line 3 of prose "
                             "right line 1 of prose right line 2 of prose right line 3 of prose"));
    for (JoinMode mode : JoinModes::all())
        EXPECT_EQ(lineCount(page, true), 6) << JoinModes::raw(mode).toStdString();
    EXPECT_EQ(lineCount(page, false), 3);
}

struct SmartCase {
    const char* name;
    Block block;
    QString text;
};

void PrintTo(const SmartCase& c, std::ostream* out) { *out << c.name; }

class SmartJoin : public ::testing::TestWithParam<SmartCase> {};

TEST_P(SmartJoin, rebuildsParagraphsFromGeometry)
{
    EXPECT_EQ(smartJoin(GetParam().block), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmartJoin,
    ::testing::Values(
        SmartCase{"oneLineUnchanged", {line(QStringLiteral("  only line -"), 0, 120)}, QStringLiteral("  only line -")},
        SmartCase{"fullLinesJoinWithASpace",
                  {line(QStringLiteral("The first line runs"), 0), line(QStringLiteral("on to the second"), 22),
                   line(QStringLiteral("and ends here."), 44, 390)},
                  QStringLiteral("The first line runs on to the second and ends here.")},
        SmartCase{"hyphenatedWordIsMended",
                  {line(QStringLiteral("a word broken by infor-"), 0), line(QStringLiteral("mation at the edge"), 22)},
                  QStringLiteral("a word broken by information at the edge")},
        SmartCase{"bulletStartsANewLine",
                  {line(QStringLiteral("Things to buy"), 0), line(QStringLiteral("• milk"), 22, 80),
                   line(QStringLiteral("• eggs"), 44, 80)},
                  // "Things to buy" stops short too; the bullets break either way.
                  QStringLiteral("Things to buy\n• milk\n• eggs")},
        SmartCase{"numberedItemsStartNewLines",
                  {line(QStringLiteral("1. first step of the recipe here"), 0), line(QStringLiteral("2. second step"), 22),
                   line(QStringLiteral("10) tenth"), 44), line(QStringLiteral("b) letter item"), 66)},
                  QStringLiteral("1. first step of the recipe here\n2. second step\n10) tenth\nb) letter item")},
        SmartCase{"notListItemsJoin",
                  {line(QStringLiteral("Add a little flour, about"), 0), line(QStringLiteral("2.5 kg in all, then"), 22),
                   line(QStringLiteral("e.g. this one too"), 44)},
                  QStringLiteral("Add a little flour, about 2.5 kg in all, then e.g. this one too")},
        SmartCase{"tallHeadingBreaksTheLine",
                  {line(QStringLiteral("A Heading"), 0, 400, 24), line(QStringLiteral("body text under it"), 28, 400, 16)},
                  QStringLiteral("A Heading\nbody text under it")},
        SmartCase{"modestSizeChangeDoesNotBreak",
                  {line(QStringLiteral("slightly larger"), 0, 400, 21), line(QStringLiteral("then normal"), 25, 400, 16)},
                  QStringLiteral("slightly larger then normal")},
        SmartCase{"shortLineEndsAParagraph",
                  {line(QStringLiteral("A full first line of text"), 0), line(QStringLiteral("ends short."), 22, 150),
                   line(QStringLiteral("Next paragraph starts"), 44), line(QStringLiteral("right here"), 66)},
                  QStringLiteral("A full first line of text ends short.\nNext paragraph starts right here")},
        SmartCase{"largeGapMakesABlankLine",
                  {line(QStringLiteral("first paragraph line"), 0), line(QStringLiteral("first paragraph end"), 22),
                   line(QStringLiteral("second paragraph line"), 44), line(QStringLiteral("second paragraph end"), 66),
                   line(QStringLiteral("third paragraph"), 110)},
                  QStringLiteral("first paragraph line first paragraph end second paragraph line second paragraph "
                                 "end\n\nthird paragraph")},
        // Two or three lines: gaps count against 0.95 h = 15.2 pixels.
        SmartCase{"twoLinesWithinTheGap",
                  {line(QStringLiteral("close one"), 0), line(QStringLiteral("close two"), 31)},
                  QStringLiteral("close one close two")},
        SmartCase{"twoLinesPastTheGap",
                  {line(QStringLiteral("apart one"), 0), line(QStringLiteral("apart two"), 32)},
                  QStringLiteral("apart one\n\napart two")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
