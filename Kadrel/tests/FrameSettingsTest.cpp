/*
 * Checks how frame settings survive a trip through JSON. Bytes go into decoded(), which gives
 * usable settings for all the inputs tried here: unreadable data yields the defaults, a bad key
 * falls back alone, and a number out of range is pulled to its limit. The other way, encoded()
 * returns an optional that is empty when a number has no JSON form. The equality operator ties
 * both directions together.
 */
#include "Kadrel/Settings/FrameSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Kadrel;

namespace {

FrameSettings read(const char* json) { return FrameSettings::decoded(QByteArray(json)); }

} // namespace

TEST(FrameSettingsTest, UnreadableDataGivesTheDefaults)
{
    // The defaults are spelled out first, because the loop below compares against a default object
    // and would pass whatever its values were.
    const FrameSettings defaults;
    EXPECT_EQ(defaults.backgroundKind, BackgroundKind::gradient);
    EXPECT_EQ(defaults.gradientID, u"dusk");
    EXPECT_EQ(defaults.solidHex, u"#0A84FF");
    EXPECT_EQ(defaults.padding, 0.08);
    EXPECT_EQ(defaults.cornerRadius, 12);
    EXPECT_EQ(defaults.shadow, 0.5);
    EXPECT_EQ(defaults.aspect, AspectChoice::automatic);
    EXPECT_FALSE(defaults.chrome);
    // The cut-off object must not hand over the padding it had already named, and valid JSON that
    // is not an object, such as 42, counts as unreadable too.
    for (const char* data : {"", "[]", "null", "{\"padding\": 0.1", "not json", "{}", "42", "\"text\""}) {
        SCOPED_TRACE(data);
        EXPECT_EQ(read(data), defaults);
    }
}

TEST(FrameSettingsTest, NumbersAreClampedKeyByKey)
{
    struct Case {
        const char* json;
        double FrameSettings::*field;
        double expected;
    };
    const Case cases[] = {
        {R"({"padding": 0.5})", &FrameSettings::padding, 0.25},
        {R"({"padding": -1})", &FrameSettings::padding, 0},
        {R"({"cornerRadius": 100})", &FrameSettings::cornerRadius, 40},
        {R"({"border": 9})", &FrameSettings::border, 8},
        {R"({"shadow": 2})", &FrameSettings::shadow, 1},
        {R"({"inset": 41})", &FrameSettings::inset, 40},
        {R"({"inset": 12.5})", &FrameSettings::inset, 12.5},
        // A bad key keeps its default and does not spoil the good one beside it.
        {R"({"padding": "wide", "shadow": 0.9})", &FrameSettings::padding, 0.08},
        {R"({"padding": "wide", "shadow": 0.9})", &FrameSettings::shadow, 0.9},
        {R"({"cornerRadius": null})", &FrameSettings::cornerRadius, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_DOUBLE_EQ(read(c.json).*c.field, c.expected);
    }
}

TEST(FrameSettingsTest, KindsAspectsAndPresetIds)
{
    EXPECT_EQ(read(R"({"backgroundKind": "marble"})").backgroundKind, BackgroundKind::gradient);
    EXPECT_EQ(read(R"({"backgroundKind": "blur"})").backgroundKind, BackgroundKind::blur);
    EXPECT_EQ(read(R"({"aspect": null, "chrome": true})").aspect, AspectChoice::automatic);
    EXPECT_TRUE(read(R"({"aspect": null, "chrome": true})").chrome);
    EXPECT_EQ(read(R"({"aspect": "linkedin"})").aspect, AspectChoice::linkedin);
    EXPECT_EQ(read(R"({"gradientID": "lagoon"})").gradientID, u"lagoon");
    // Preset names are matched with case, so "Lagoon" is as unknown as "rainbow" and both give
    // "dusk".
    EXPECT_EQ(read(R"({"gradientID": "Lagoon"})").gradientID, u"dusk");
    EXPECT_EQ(read(R"({"gradientID": "rainbow"})").gradientID, u"dusk");
    // Colour text is not checked on reading: it is kept as it stands, and a background that cannot
    // use it is drawn grey.
    EXPECT_EQ(read(R"({"solidHex": "not a colour"})").solidHex, u"not a colour");
    EXPECT_EQ(read(R"({"borderDark": "yes"})").borderDark, false);
}

TEST(FrameSettingsTest, RoundTripOfInRangeValues)
{
    FrameSettings settings;
    settings.backgroundKind = BackgroundKind::solid;
    settings.gradientID = QStringLiteral("mint");
    settings.solidHex = QStringLiteral("#123456");
    settings.padding = 0.125;
    settings.cornerRadius = 33.5;
    settings.inset = 7;
    settings.border = 2.25;
    settings.borderDark = true;
    settings.shadow = 0.75;
    settings.aspect = AspectChoice::portrait;
    settings.chrome = true;
    const auto data = settings.encoded();
    ASSERT_TRUE(data.has_value());
    EXPECT_FALSE(data->contains('\n')) << "written compactly";
    // One entry for each of the eleven fields set above, so a new field that is written needs this
    // count raised.
    EXPECT_EQ(QJsonDocument::fromJson(*data).object().size(), 11);
    EXPECT_EQ(FrameSettings::decoded(*data), settings);

    FrameSettings outside = settings;
    outside.padding = 3;
    outside.gradientID = QStringLiteral("nothing");
    FrameSettings clamped = settings;
    clamped.padding = 0.25;
    clamped.gradientID = QStringLiteral("dusk");
    // Values that were out of range when written still come back in range: 3 as 0.25, the unknown
    // preset as "dusk".
    EXPECT_EQ(FrameSettings::decoded(*outside.encoded()), clamped);

    FrameSettings darker = FrameSettings();
    darker.borderDark = true;
    EXPECT_FALSE(darker == FrameSettings());
}

TEST(FrameSettingsTest, NonFiniteNumbersCannotBeWrittenAndReadAsDefaults)
{
    FrameSettings settings;
    settings.shadow = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(settings.encoded().has_value());
    // clamp() puts the default in place of a non-finite number, not the nearest limit: an infinite
    // shadow becomes 0.5 and not 1.
    settings.clamp();
    EXPECT_EQ(settings.shadow, 0.5);
    settings.padding = std::nan("");
    settings.clamp();
    EXPECT_EQ(settings.padding, 0.08);
}
