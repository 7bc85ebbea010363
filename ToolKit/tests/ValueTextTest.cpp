/*
 * Checks the text that ValueText::of gives for values of many types and which menu items
 * MenuChecks::quitsApp takes as quitting, each on values built in place, so neither test depends
 * on the other.
 */
#include "ToolKit/SelfTest/ValueText.h"

#include <gtest/gtest.h>

using ToolKit::ValueText;

TEST(ValueText, WritesValuesAsTheChecksShowThem)
{
    EXPECT_EQ(ValueText::of(QStringLiteral("a.txt")), QStringLiteral("a.txt"));
    EXPECT_EQ(ValueText::of(QStringList{"a.txt", "b"}), QStringLiteral("[\"a.txt\", \"b\"]"));
    EXPECT_EQ(ValueText::of(QStringList{}), QStringLiteral("[]"));
    EXPECT_EQ(ValueText::of(std::optional<int>(3)), QStringLiteral("Optional(3)"));
    EXPECT_EQ(ValueText::of(std::optional<int>()), QStringLiteral("nil"));
    EXPECT_EQ(ValueText::of(std::optional<QString>(QStringLiteral("x"))), QStringLiteral("Optional(\"x\")"));
    // A string on its own is written as it is, so its line break stays a real one. Inside a list
    // it is quoted and escaped, and the break becomes a backslash and an n.
    EXPECT_EQ(ValueText::of(QStringLiteral("a\nb")), QStringLiteral("a\nb"));
    EXPECT_EQ(ValueText::of(QStringList{"a\nb"}), QStringLiteral("[\"a\\nb\"]"));
    // Floating sizes keep a decimal part even when whole, 950 as 950.0, while the QSize below is
    // written in plain integers.
    EXPECT_EQ(ValueText::of(QSizeF(950, 700)), QStringLiteral("(950.0, 700.0)"));
    EXPECT_EQ(ValueText::of(0.9333333333333333), QStringLiteral("0.9333333333333333"));
    EXPECT_EQ(ValueText::of(QList<std::optional<int>>{1, std::nullopt}), QStringLiteral("[Optional(1), nil]"));
    EXPECT_EQ(ValueText::of(true), QStringLiteral("true"));
    EXPECT_EQ(ValueText::of(QPointF(270, 480.5)), QStringLiteral("(270.0, 480.5)"));
    EXPECT_EQ(ValueText::of(QRectF(0.5, 0, 0.375, 0.5)), QStringLiteral("(0.5, 0.0, 0.375, 0.5)"));
    EXPECT_EQ(ValueText::of(QSize(1922, 1082)), QStringLiteral("(1922, 1082)"));
}

#include "ToolKit/SelfTest/MenuChecks.h"

#include <QAction>

TEST(MenuChecks, KnowsAnItemThatQuits)
{
    QAction plain(QStringLiteral("Rename"));
    // Ctrl with some other key must not count as quitting. Below, the quit role and Ctrl+Q are
    // each enough alone, whatever the title.
    plain.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_FALSE(ToolKit::MenuChecks::quitsApp(plain));
    QAction byRole(QStringLiteral("Leave"));
    byRole.setMenuRole(QAction::QuitRole);
    EXPECT_TRUE(ToolKit::MenuChecks::quitsApp(byRole));
    QAction byKey(QStringLiteral("Leave"));
    byKey.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(ToolKit::MenuChecks::quitsApp(byKey));
}
