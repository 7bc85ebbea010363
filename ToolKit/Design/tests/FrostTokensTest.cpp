#include "DesignTest.h"

#include "ToolKit/Design/Frost/FrostContext.h"
#include "ToolKit/Design/Frost/FrostTone.h"
#include "ToolKit/Design/Frost/MonoDigits.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <atomic>

using namespace ToolKit;
using ToolKit::Testing::DesignTest;
using ToolKit::Testing::near;
using Token = Frost::Token;

namespace {

class FrostTokens : public DesignTest {};

struct TokenCase {
    Token token;
    const char* midnight;
    const char* coral;
};

const TokenCase kTokenCases[] = {
    {Token::ink, "#0A0A0B", "#FFFFFF"},          {Token::text, "#F5F5F7", "#222222"},
    {Token::secondary, "#A1A1A8", "#6A6A6A"},    {Token::tertiary, "#6E6E76", "#9A9A9A"},
    {Token::surface, "#17171A", "#FFFFFF"},      {Token::surfaceRaised, "#222226", "#F7F7F7"},
    {Token::well, "#070708", "#F7F7F7"},         {Token::border, "#2B2B30", "#DDDDDD"},
    {Token::borderStrong, "#56565C", "#B0B0B0"}, {Token::hairline, "#2B2B30", "#DDDDDD"},
    {Token::fill, "#222226", "#F7F7F7"},         {Token::fillStrong, "#2B2B30", "#DDDDDD"},
    {Token::accent, "#2CD4BE", "#FF385C"},       {Token::onAccent, "#04211C", "#FFFFFF"},
    {Token::selected, "#5CDB8F", "#222222"},     {Token::onSelected, "#06210F", "#FFFFFF"},
    {Token::success, "#5CDB8F", "#008A05"},      {Token::warning, "#FFB847", "#C97A00"},
    {Token::danger, "#FF6B66", "#C13515"},
};

} // namespace

// Hairline and fill are the border and raised-surface tokens themselves;
// fillStrong is a token of its own.
static_assert(Token::hairline == Token::border);
static_assert(Token::fill == Token::surfaceRaised);
static_assert(Token::fillStrong != Token::border);

TEST_F(FrostTokens, EveryTokenDrawsTheCurrentThemesColourAfterASwitch)
{
    for (const TokenCase& c : kTokenCases) {
        SCOPED_TRACE(c.midnight);
        EXPECT_TRUE(near(Frost::resolve(c.token), hex(c.midnight), 0));
    }
    useTheme("coral");
    for (const TokenCase& c : kTokenCases) {
        SCOPED_TRACE(c.coral);
        EXPECT_TRUE(near(Frost::resolve(c.token), hex(c.coral), 0));
    }
    EXPECT_TRUE(near(Frost::text(), hex("#222222"), 0));
    EXPECT_FALSE(Frost::isDark());
    useTheme("midnight");
    EXPECT_TRUE(near(Frost::text(), hex("#F5F5F7"), 0));
    EXPECT_TRUE(Frost::isDark());
}

TEST_F(FrostTokens, InkOfAThemeWithoutBackgroundIsBlackText)
{
    Theme theme = Theme::midnight();
    theme.background.clear();
    EXPECT_EQ(Frost::hexOf(Token::ink, theme), "#000000");
    EXPECT_EQ(Frost::hexOf(Token::fillStrong, Theme::coral()), "#DDDDDD");
}

TEST_F(FrostTokens, ColourFromIntegerIgnoresTheTopByteAndVividIsTheAccent)
{
    for (const std::uint32_t value : {0x2CD4BEu, 0xFF2CD4BEu, 0x012CD4BEu}) {
        const QColor color = Frost::color(value);
        EXPECT_EQ(color.red(), 44);
        EXPECT_EQ(color.green(), 212);
        EXPECT_EQ(color.blue(), 190);
        EXPECT_EQ(color.alpha(), 255);
    }
    EXPECT_EQ(Frost::vivid(0xFF0000), Frost::accent());
    useTheme("coral");
    EXPECT_EQ(Frost::vivid(0x00FF00), Frost::accent());
}

TEST_F(FrostTokens, MetricsReadTheDesignTokens)
{
    const Design& design = Design::standard();
    EXPECT_EQ(Frost::design(), design);
    EXPECT_EQ(Frost::cardRadius(), 16);
    EXPECT_EQ(Frost::controlRadius(), 10);
    EXPECT_EQ(Frost::smallRadius(), 7);
    EXPECT_EQ(Frost::borderWidth(), 1);
    EXPECT_EQ(Frost::gap(), 16);
    EXPECT_EQ(Frost::cardPadding(), 16);
}

TEST_F(FrostTokens, StandardFontsHaveTheirSizesAndWeights)
{
    struct Case {
        FrostText style;
        int size;
        QFont::Weight weight;
    };
    const Case cases[] = {
        {FrostText::display, 28, QFont::Bold},      {FrostText::title, 20, QFont::DemiBold},
        {FrostText::headline, 16, QFont::DemiBold}, {FrostText::body, 14, QFont::Normal},
        {FrostText::bodyStrong, 14, QFont::DemiBold}, {FrostText::label, 13, QFont::Medium},
        {FrostText::detail, 12, QFont::Normal},     {FrostText::caption, 11, QFont::Medium},
        {FrostText::micro, 10, QFont::Medium},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QFont font = Frost::font(c.style);
        EXPECT_EQ(font.pixelSize(), c.size);
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(font.family(), "Inter");
    }
    const QFont bold = Frost::font(FrostText::label, QFont::Bold);
    EXPECT_EQ(bold.pixelSize(), 13);
    EXPECT_EQ(bold.weight(), QFont::Bold);
}

TEST_F(FrostTokens, TheInterfaceFontIsInstalledAndSizedInLogicalPixels)
{
    const QFont font = Frost::font(FrostText::display);
    EXPECT_EQ(QFontInfo(font).family(), "Inter") << "fonts-inter is not installed";
    // The same pixel size on a picture and on the screen: a picture's DPI
    // does not change it.
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.setDotsPerMeterX(7000);
    picture.setDotsPerMeterY(7000);
    QPainter painter(&picture);
    painter.setFont(font);
    EXPECT_NEAR(painter.fontMetrics().height(), QFontMetricsF(font).height(), 1.0);
}

TEST_F(FrostTokens, WeightTextsAreComparedExactly)
{
    EXPECT_EQ(Frost::weightOf("bold"), QFont::Bold);
    EXPECT_EQ(Frost::weightOf("semibold"), QFont::DemiBold);
    EXPECT_EQ(Frost::weightOf("medium"), QFont::Medium);
    EXPECT_EQ(Frost::weightOf("regular"), QFont::Normal);
    EXPECT_EQ(Frost::weightOf("Semibold"), QFont::Normal);
    EXPECT_EQ(Frost::weightOf(""), QFont::Normal);
}

TEST_F(FrostTokens, OnlyTheExactRoundedDesignTurnsFontsRounded)
{
    Design design = Design::standard();
    for (const char* other : {"default", "Rounded", "roundd", ""}) {
        design.fontDesign = other;
        EXPECT_EQ(Frost::font(design, FrostText::body).family(), Frost::fontFamily(false)) << other;
    }
    design.fontDesign = "rounded";
    for (const FrostText style : {FrostText::display, FrostText::body, FrostText::micro})
        EXPECT_EQ(Frost::font(design, style).family(), Frost::fontFamily(true));
    EXPECT_EQ(Frost::fontFamily(false), "Inter");
}

TEST_F(FrostTokens, ContextDefaultsAndSnapshot)
{
    const FrostContext context;
    EXPECT_EQ(context.tint, Token::accent);
    EXPECT_FALSE(context.flat);
    EXPECT_TRUE(FrostContext::snapshot().flat);
    EXPECT_EQ(FrostContext::snapshot().tint, Token::accent);
}

TEST_F(FrostTokens, TonesTakeTheirColours)
{
    EXPECT_EQ(toneToken(FrostTone::plain), Token::secondary);
    EXPECT_EQ(toneToken(FrostTone::info), Token::text);
    EXPECT_EQ(toneToken(FrostTone::success), Token::success);
    EXPECT_EQ(toneToken(FrostTone::warning), Token::warning);
    EXPECT_EQ(toneToken(FrostTone::danger), Token::danger);
    EXPECT_EQ(toneColor(FrostTone::plain), Frost::secondary());
    EXPECT_EQ(toneColor(FrostTone::info), Frost::text());
    EXPECT_NE(toneColor(FrostTone::info), Frost::accent());
}

TEST_F(FrostTokens, StyledWindowsFollowTheTheme)
{
    QWidget window;
    const int before = ThemeStore::shared().followedCount();
    Frost::style(&window);
    EXPECT_EQ(ThemeStore::shared().followedCount(), before + 1);
    EXPECT_TRUE(near(window.palette().color(QPalette::Window), hex("#0A0A0B"), 0));
    useTheme("coral");
    EXPECT_TRUE(near(window.palette().color(QPalette::Window), hex("#FFFFFF"), 0));
    EXPECT_TRUE(near(window.palette().color(QPalette::WindowText), hex("#222222"), 0));
}

// Colours are read on drawing threads while the main thread switches themes.
TEST_F(FrostTokens, ReadingTokensOnAnotherThreadDuringSwitchesSeesWholeThemes)
{
    std::atomic<bool> stop = false;
    std::atomic<int> odd = 0;
    std::atomic<int> reads = 0;
    const QColor midnightText = hex("#F5F5F7");
    const QColor coralText = hex("#222222");
    QThread* reader = QThread::create([&] {
        while (!stop) {
            const QColor text = Frost::text();
            if (text != midnightText && text != coralText)
                ++odd;
            ++reads;
        }
    });
    reader->start();
    for (int i = 0; i < 200; ++i)
        useTheme(i % 2 ? "midnight" : "coral");
    while (reads < 100)
        QThread::yieldCurrentThread();
    stop = true;
    reader->wait();
    delete reader;
    EXPECT_EQ(odd, 0);
}

TEST_F(FrostTokens, DigitsTakeOneWidth)
{
    const QFont font = Frost::font(FrostText::label, QFont::DemiBold);
    EXPECT_DOUBLE_EQ(MonoDigits::width(font, "111"), MonoDigits::width(font, "888"));
    EXPECT_NEAR(MonoDigits::width(font, "1 px") - MonoDigits::width(font, "1"),
                QFontMetricsF(font).horizontalAdvance(" px"), 1.0);
    EXPECT_GE(MonoDigits::width(font, "1"), QFontMetricsF(font).horizontalAdvance("1"));
}
