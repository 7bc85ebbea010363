#include "ToolKit/Design/Theme/Design.h"
#include "ToolKit/Design/Theme/HexColor.h"
#include "ToolKit/Design/Theme/Theme.h"

#include "Platform/App/Bundle.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace ToolKit;

TEST(HexColor, AcceptedForms)
{
    const HexComponents teal{44 / 255.0, 212 / 255.0, 190 / 255.0, 1.0};
    for (const char* text : {"#2CD4BE", "2CD4BE", "#2cd4be", "  #2CD4BE\n", "\t2cd4be "}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(hexComponents(QString::fromLatin1(text)));
        EXPECT_EQ(*hexComponents(QString::fromLatin1(text)), teal);
    }
    const auto half = hexComponents("#2CD4BE80");
    ASSERT_TRUE(half);
    EXPECT_DOUBLE_EQ(half->alpha, 128 / 255.0);
    EXPECT_EQ(*hexComponents("00000000"), (HexComponents{0, 0, 0, 0}));
}

TEST(HexColor, RefusedForms)
{
    for (const char* text : {"#2CD", "#2CD4BE8", "##2CD4BE", "#", "", "0x2CD4BE", "#2CD4BG", "#+CD4BE"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(hexComponents(QString::fromLatin1(text)));
        EXPECT_FALSE(colorFromHexText(QString::fromLatin1(text)));
    }
}

TEST(ThemeFile, RoundTripsAndNeedsEveryKey)
{
    const QByteArray json = QJsonDocument(Theme::coral().toJson()).toJson();
    const auto read = Theme::parse(json);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, Theme::coral());
    EXPECT_FALSE(read->isDark());
    EXPECT_TRUE(Theme::midnight().isDark());

    QJsonObject withoutGlows = Theme::coral().toJson();
    withoutGlows.remove("glows");
    EXPECT_FALSE(Theme::fromJson(withoutGlows));

    QJsonObject wrongType = Theme::coral().toJson();
    wrongType.insert("glass", "false");
    EXPECT_FALSE(Theme::fromJson(wrongType));
    wrongType = Theme::coral().toJson();
    wrongType.insert("background", "#FFFFFF");
    EXPECT_FALSE(Theme::fromJson(wrongType));
    wrongType = Theme::coral().toJson();
    wrongType.insert("accent", 42);
    EXPECT_FALSE(Theme::fromJson(wrongType));

    QJsonObject capitalDark = Theme::midnight().toJson();
    capitalDark.insert("scheme", "Dark");
    capitalDark.insert("accent", "not a colour");
    const auto light = Theme::fromJson(capitalDark);
    ASSERT_TRUE(light);  // a malformed colour does not stop the theme
    EXPECT_FALSE(light->isDark());
    EXPECT_FALSE(Theme::parse("{ not json"));
}

TEST(DesignFile, RefusedWholeWhenOneKeyIsMissing)
{
    QJsonObject tokens = Design::standard().toJson();
    tokens.insert("gap", 20);
    const auto changed = Design::fromJson(tokens);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->gap, 20);

    tokens.remove("micro");
    EXPECT_FALSE(Design::fromJson(tokens));
    QJsonObject badStyle = Design::standard().toJson();
    badStyle.insert("title", QJsonObject{{"size", "20"}, {"weight", "semibold"}});
    EXPECT_FALSE(Design::fromJson(badStyle));
    EXPECT_EQ(Design::parse(QJsonDocument(Design::standard().toJson()).toJson()), Design::standard());
}

// The resources the program ships must read back as the built-in values.
TEST(ShippedResources, ThemesAndTokensMatchTheBuiltIns)
{
    const QString resources = Platform::Bundle::resourcesFolder();
    const auto read = [&](const QString& name) {
        QFile file(resources + "/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(Theme::parse(read("Themes/midnight.json")), Theme::midnight());
    EXPECT_EQ(Theme::parse(read("Themes/coral.json")), Theme::coral());
    EXPECT_EQ(Design::parse(read("Design/design.json")), Design::standard());
}
