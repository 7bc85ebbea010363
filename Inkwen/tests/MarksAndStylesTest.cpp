/*
 * Checks the model's plain values: a mark's rectangle and widths, the reading and writing of
 * styles, and the tables of kinds, colours and tools. Loops run over the model's own all() lists,
 * so a new entry is tested as soon as it is listed, while the fixed totals then fail until they
 * are brought up to date. Reading is lenient for styles but strict for names: a bad style value
 * falls back to the standard, an unknown name gives nothing.
 */
#include "Inkwen/Model/EditorTool.h"
#include "Inkwen/Model/Mark.h"
#include "Inkwen/tests/Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

using namespace Inkwen;

TEST(MarksAndStyles, RectIsTheNormalisedSpanOfTheFirstTwoPoints)
{
    // One point spans nothing, and the result is the empty rectangle at the origin, not at the
    // point.
    EXPECT_EQ(InkwenTest::mark(MarkKind::rectangle, {{5, 5}}).rect(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(InkwenTest::mark(MarkKind::rectangle, {{30, 40}, {10, 5}}).rect(), QRectF(10, 5, 20, 35));
    // The third point lies far outside and must not widen the rectangle.
    EXPECT_EQ(InkwenTest::mark(MarkKind::rectangle, {{30, 40}, {10, 5}, {-100, -100}}).rect(), QRectF(10, 5, 20, 35));
}

TEST(MarksAndStyles, MeasuresScaleWithTheUnit)
{
    struct Case {
        MarkKind kind;
        Thickness thickness;
        double unit;
        double width;
    };
    // Each width is a base times the unit: a medium highlighter is 18, so 36 at unit 2, and a thin
    // arrow is 2, so 6 at unit 3.
    for (const Case& c : {Case{MarkKind::highlighter, Thickness::medium, 2, 36}, Case{MarkKind::pen, Thickness::thick, 1, 7},
                          Case{MarkKind::arrow, Thickness::thin, 3, 6}, Case{MarkKind::highlighter, Thickness::thick, 1, 28}}) {
        Mark m = InkwenTest::mark(c.kind, {});
        m.style.thickness = c.thickness;
        EXPECT_EQ(m.lineWidth(c.unit), c.width) << MarkKinds::rawValue(c.kind).toStdString();
    }
    // These sizes come without a unit and the caller multiplies: 21 × 3 and 14 × 2.
    EXPECT_EQ(TextSizes::stepRadius(TextSize::large) * 3, 63);
    EXPECT_EQ(TextSizes::fontSize(TextSize::small) * 2, 28);
}

TEST(MarksAndStyles, StylesReadLeniently)
{
    struct Case {
        const char* json;
        MarkStyle expected;
    };
    const MarkStyle standard;
    MarkStyle blue;
    blue.color = MarkColor::blue;
    MarkStyle backed;
    backed.backing = true;
    // Each key falls back by itself: in the second case the unknown colour and size turn standard
    // while the backing is kept. Wrong types aren't converted, so "yes" doesn't count as true, and
    // a value that is no object gives the standard style.
    for (const Case& c : {Case{R"({"color":"blue"})", blue},
                          Case{R"({"color":"mauve","backing":true,"textSize":"huge"})", backed},
                          Case{R"({"filled":"yes"})", standard}, Case{R"({"thickness":7})", standard},
                          Case{"5", standard}, Case{R"("red")", standard}, Case{"[]", standard}, Case{"null", standard}}) {
        // Qt's parser has long taken only an array or object at the top, so the value is wrapped
        // in an array and taken out again.
        const QJsonValue value = QJsonDocument::fromJson(QByteArray("[") + c.json + "]").array().at(0);
        EXPECT_EQ(MarkStyle::fromJson(value), c.expected) << c.json;
    }
}

TEST(MarksAndStyles, EveryStyleRoundTrips)
{
    int combinations = 0;
    for (MarkColor color : MarkColors::all())
        for (Thickness thickness : Thicknesses::all())
            for (bool filled : {false, true})
                for (TextSize size : TextSizes::all())
                    for (bool backing : {false, true}) {
                        const MarkStyle style{color, thickness, filled, size, backing};
                        const QJsonObject json = style.toJson();
                        // Five keys each time means that standard values are written out too, not
                        // left off.
                        EXPECT_EQ(json.size(), 5);
                        EXPECT_EQ(MarkStyle::fromJson(json), style);
                        ++combinations;
                    }
    // The two switches give 4, times 72 for colours, thicknesses and sizes. The total also catches
    // an empty list, with which the loops would pass without checking anything.
    EXPECT_EQ(combinations, 288);
}

TEST(MarksAndStyles, KindsColoursAndTools)
{
    EXPECT_FALSE(MarkKinds::fromRawValue(QStringLiteral("lasso")));
    EXPECT_FALSE(EditorTools::fromRawValue(QStringLiteral("lasso")));
    // Crop and select draw no mark, so they have no kind, and the label loop below passes over
    // them.
    EXPECT_FALSE(EditorTools::kind(EditorTool::crop));
    EXPECT_FALSE(EditorTools::kind(EditorTool::select));
    EXPECT_EQ(EditorTools::label(EditorTool::step), u"Step number");
    EXPECT_EQ(MarkStyle::standard(MarkKind::highlighter).color, MarkColor::yellow);
    EXPECT_EQ(MarkStyle::standard(MarkKind::arrow).color, MarkColor::red);
    EXPECT_EQ(MarkColors::label(MarkColor::white), u"White");
    EXPECT_EQ(MarkColors::color(MarkColor::blue).rgb(), QColor(0x00, 0x7A, 0xFF).rgb());
    for (MarkColor c : MarkColors::all()) {
        const bool dark = c == MarkColor::red || c == MarkColor::blue || c == MarkColor::purple || c == MarkColor::black;
        EXPECT_EQ(MarkColors::contrast(c), dark ? MarkColor::white : MarkColor::black) << MarkColors::rawValue(c).toStdString();
    }
    for (MarkKind kind : MarkKinds::all())
        EXPECT_EQ(MarkKinds::fromRawValue(MarkKinds::rawValue(kind)), kind);
    // The drawing tools are labelled as their kinds.
    for (EditorTool tool : EditorTools::all()) {
        if (const auto kind = EditorTools::kind(tool)) {
            EXPECT_EQ(EditorTools::label(tool), MarkKinds::label(*kind));
        }
    }
}

TEST(MarksAndStyles, ToolGroupsHoldEveryToolOnceWithItsOwnKey)
{
    const auto& groups = EditorTools::groups();
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups[0], QList<EditorTool>{EditorTool::select});
    EXPECT_EQ(groups[4], QList<EditorTool>{EditorTool::crop});
    QList<EditorTool> flattened;
    for (const auto& group : groups)
        flattened += group;
    // Comparing the lists checks the order as well as the content.
    EXPECT_EQ(flattened, EditorTools::all());
    QSet<QString> keys;
    for (EditorTool tool : EditorTools::all()) {
        const QString key = EditorTools::key(tool);
        EXPECT_EQ(key.size(), 1);
        EXPECT_EQ(key, key.toUpper());
        keys.insert(key);
    }
    // A set keeps a repeated key once, so two tools with the same key would leave fewer than 12.
    EXPECT_EQ(keys.size(), 12);
    EXPECT_EQ(EditorTools::key(EditorTool::pixelate), u"X");
    EXPECT_EQ(EditorTools::key(EditorTool::select), u"V");
}
