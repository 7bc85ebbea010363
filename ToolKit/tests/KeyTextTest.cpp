#include "ToolKit/Keys/KeyText.h"

#include <gtest/gtest.h>

using namespace ToolKit;

TEST(KeyText, GlyphsReadTheLinuxWay)
{
    const struct {
        const char16_t* glyphs;
        const char16_t* text;
    } cases[] = {
        {u"⌘Z", u"Ctrl+Z"},
        {u"⇧⌘Z", u"Shift+Ctrl+Z"},
        {u"⌘⇧Z", u"Shift+Ctrl+Z"},
        {u"⌘⌫", u"Ctrl+Backspace"},
        {u"⌃⌥⌘E", u"Ctrl+Alt+Super+E"},
        {u"⌥⌘T", u"Ctrl+Alt+T"},
        {u"⌘o", u"Ctrl+O"},
        {u"⌘↩", u"Ctrl+Return"},
        {u"⇧⌘←", u"Shift+Ctrl+Left"},
        {u"⎋", u"Esc"},
        {u"⌘0", u"Ctrl+0"},
        {u"⌘Space", u"Ctrl+Space"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.glyphs).toStdString());
        EXPECT_EQ(KeyText::fromGlyphs(QString::fromUtf16(c.glyphs)), QString::fromUtf16(c.text));
    }
}

TEST(KeyText, HelpPutsTheShortcutInBrackets)
{
    EXPECT_EQ(KeyText::help(QStringLiteral("Merge PDFs"), QStringLiteral("⌘1")), QStringLiteral("Merge PDFs (Ctrl+1)"));
}

TEST(KeyText, GlobalShortcutsReadAsTheyAreGrabbed)
{
    const struct {
        const char16_t* glyphs;
        const char16_t* text;
    } cases[] = {
        {u"⌃⌥⌘T", u"Ctrl+Alt+Super+T"},
        {u"⇧⌘2", u"Shift+Super+2"},
        {u"⌃⇧⌘T", u"Shift+Ctrl+Super+T"},
        {u"⌘⎋", u"Super+Esc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.glyphs).toStdString());
        EXPECT_EQ(KeyText::fromGlobalGlyphs(QString::fromUtf16(c.glyphs)), QString::fromUtf16(c.text));
    }
}
