/*
 * Tests how the editor's styles, tool and export format are kept and read back. Settings objects
 * are put over a store, values go in either through the setters or straight into the store as raw
 * variants, and the getters must return what was saved or the standard value. The last test swaps
 * the memory store for a real settings file in a temporary folder.
 */
#include "Inkwen/Settings/InkwenSettings.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "Inkwen/Settings/SuiteStore.h"
#include "Platform/Settings/SettingsDomain.h"
#include "ToolKit/Settings/FileDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Inkwen;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Must stay declared before settings, which is built from it. Tests keep this handle to plant
    // raw values and to look at what the setters wrote.
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    InkwenSettings settings{store};
};

QHash<MarkKind, MarkStyle> standardStyles()
{
    QHash<MarkKind, MarkStyle> styles;
    for (MarkKind kind : MarkKinds::all())
        styles.insert(kind, MarkStyle::standard(kind));
    return styles;
}

} // namespace

TEST_F(SettingsTest, NothingStoredGivesTheStandards)
{
    const auto styles = settings.styles();
    EXPECT_EQ(styles.size(), 10);
    EXPECT_EQ(styles, standardStyles());
    EXPECT_EQ(styles.value(MarkKind::highlighter).color, MarkColor::yellow);
    EXPECT_EQ(settings.tool(), EditorTool::arrow);
    EXPECT_EQ(settings.exportFormat(), ExportFormat::png);
}

TEST_F(SettingsTest, ValuesRoundTripInTheirTypes)
{
    auto styles = standardStyles();
    styles[MarkKind::pen] = MarkStyle{MarkColor::purple, Thickness::thick, false, TextSize::small, true};
    settings.setStyles(styles);
    settings.setTool(EditorTool::select);
    settings.setExportFormat(ExportFormat::jpeg);
    // A second object over the same store, so the values have to come from the store and not from
    // anything the first object remembers.
    const InkwenSettings again(store);
    EXPECT_EQ(again.styles(), styles);
    EXPECT_EQ(again.tool(), EditorTool::select);
    EXPECT_EQ(again.exportFormat(), ExportFormat::jpeg);
    EXPECT_EQ(store->values.value(QStringLiteral("styles")).metaType(), QMetaType::fromType<QByteArray>());
    EXPECT_EQ(store->values.value(QStringLiteral("tool")), QVariant(QStringLiteral("select")));
    EXPECT_EQ(store->values.value(QStringLiteral("exportFormat")), QVariant(QStringLiteral("jpeg")));
    settings.setTool(EditorTool::crop);
    EXPECT_EQ(store->values.value(QStringLiteral("tool")), QVariant(QStringLiteral("select"))) << "crop is never kept";
}

TEST_F(SettingsTest, UnreadableValuesFallBack)
{
    struct Case {
        QVariant styles, tool, format;
    };
    // Each case spoils all three values in its own way: bytes that are not JSON, text where bytes
    // are expected, JSON that is not an object, unknown words and wrong types. The tool "crop" is
    // refused on reading as well, and "JPEG" in capitals is not taken for "jpeg".
    for (const Case& c : {Case{QByteArray("nonsense"), QStringLiteral("lasso"), 7},
                          Case{QStringLiteral("{}"), 3, QStringLiteral("gif")},
                          Case{QByteArray("[1,2]"), QStringLiteral("crop"), QStringLiteral("PNG")},
                          Case{QByteArray("5"), QByteArray("select"), QStringLiteral("JPEG")}}) {
        store->values = {{QStringLiteral("styles"), c.styles},
                         {QStringLiteral("tool"), c.tool},
                         {QStringLiteral("exportFormat"), c.format}};
        EXPECT_EQ(settings.styles(), standardStyles());
        EXPECT_EQ(settings.tool(), EditorTool::arrow);
        EXPECT_EQ(settings.exportFormat(), ExportFormat::png);
    }
    // The same word that was refused as bytes is accepted as a string, which shows that the stored
    // type matters. QVariant would convert between the two on request.
    store->values = {{QStringLiteral("tool"), QStringLiteral("select")}};
    EXPECT_EQ(settings.tool(), EditorTool::select);
}

TEST_F(SettingsTest, AMixedStylesObjectLoadsWhatItCan)
{
    store->values.insert(QStringLiteral("styles"),
                         QByteArray(R"({"arrow":{"color":"blue"},"text":{"color":"mauve","backing":true,"textSize":"huge"},)"
                                    R"("lasso":{"color":"red"},"highlighter":{"thickness":"thick"}})"));
    const auto styles = settings.styles();
    auto expected = standardStyles();
    // Only the colour was stored, so the rest of the arrow's style is the standard one. For text,
    // the unknown colour and size are dropped while the valid backing is kept, and the unknown
    // kind "lasso" adds no entry.
    expected[MarkKind::arrow].color = MarkColor::blue;
    expected[MarkKind::text].backing = true;
    // A kind that is present starts from a plain MarkStyle, not from its own standard, so the
    // highlighter loses its yellow here. A kind that is absent keeps its standard.
    expected[MarkKind::highlighter] = MarkStyle{};
    expected[MarkKind::highlighter].thickness = Thickness::thick;
    EXPECT_EQ(styles, expected);
    EXPECT_EQ(styles.value(MarkKind::highlighter).color, MarkColor::red) << "present without a colour reads red";
    EXPECT_EQ(styles.value(MarkKind::line).color, MarkColor::red);
}

TEST(SettingsSuite, TheSettingsFileKeepsEachType)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("com.tavrel.inkwen.json"));
    auto suite = std::make_shared<ToolKit::FileDefaults>(std::make_shared<Platform::SettingsDomain>(path));
    InkwenSettings settings(std::make_shared<SuiteStore>(suite));
    auto styles = standardStyles();
    styles[MarkKind::step].textSize = TextSize::large;
    settings.setStyles(styles);
    settings.setTool(EditorTool::pen);
    // Builds the whole chain anew from the path, sharing no object with the first one.
    InkwenSettings again(std::make_shared<SuiteStore>(std::make_shared<ToolKit::FileDefaults>(std::make_shared<Platform::SettingsDomain>(path))));
    EXPECT_EQ(again.styles(), styles);
    EXPECT_EQ(again.tool(), EditorTool::pen);
}
