#include "DesignTest.h"

#include "ToolKit/Design/Controls/FrostBadge.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostDivider.h"
#include "ToolKit/Design/Controls/FrostKey.h"
#include "ToolKit/Design/Controls/FrostProgress.h"
#include "ToolKit/Design/Controls/FrostSpinner.h"

#include "Platform/Time/ManualClock.h"
#include "Platform/Time/ManualDisplayLink.h"

#include <QHBoxLayout>
#include <QSignalSpy>

using namespace ToolKit;
using namespace ToolKit::Testing;

namespace {

class ButtonsAndIndicators : public DesignTest {};

} // namespace

TEST_F(ButtonsAndIndicators, ReadyMadeStylesHaveTheirMetrics)
{
    EXPECT_EQ(FrostButtonStyle::frost(), (FrostButtonStyle{FrostButtonStyle::Kind::glass, false, false}));
    EXPECT_EQ(FrostButtonStyle::frostSmall(), (FrostButtonStyle{FrostButtonStyle::Kind::glass, true, false}));
    EXPECT_EQ(FrostButtonStyle::frostProminent().kind, FrostButtonStyle::Kind::prominent);
    EXPECT_EQ(FrostButtonStyle::frostDestructive().kind, FrostButtonStyle::Kind::destructive);

    FrostButton regular("Convert", FrostButtonStyle::frost());
    FrostButton small("Convert", FrostButtonStyle::frostSmall());
    EXPECT_EQ(regular.radius(), 10);
    EXPECT_EQ(regular.horizontalPadding(), 18);
    EXPECT_EQ(regular.sizeHint().height(), 36);
    EXPECT_EQ(small.radius(), 8);
    EXPECT_EQ(small.horizontalPadding(), 12);
    EXPECT_EQ(small.sizeHint().height(), 28);
    EXPECT_EQ(regular.sizeHint().width() - small.sizeHint().width(), 12);
}

TEST_F(ButtonsAndIndicators, WideButtonsFillTheirContainerAndOthersHugTheirLabel)
{
    QWidget container;
    auto* layout = new QHBoxLayout(&container);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* wide = new FrostButton("Go", {FrostButtonStyle::Kind::prominent, false, true});
    layout->addWidget(wide);
    grab(container, QSize(300, 36));
    EXPECT_EQ(wide->width(), 300);

    QWidget other;
    auto* row = new QHBoxLayout(&other);
    row->setContentsMargins(0, 0, 0, 0);
    auto* hugging = new FrostButton("Go");
    row->addWidget(hugging);
    row->addStretch(1);
    grab(other, QSize(300, 36));
    EXPECT_EQ(hugging->width(), hugging->sizeHint().width());
}

TEST_F(ButtonsAndIndicators, KindsColourFillLabelAndBorder)
{
    FrostButton prominent("Go", FrostButtonStyle::frostProminent());
    EXPECT_EQ(prominent.fillColor(), Frost::accent());
    EXPECT_EQ(prominent.borderColor().alpha(), 0);
    prominent.setHovering(true);
    EXPECT_EQ(prominent.fillColor(), Frost::accent());
    EXPECT_EQ(prominent.borderColor().alpha(), 0);
    EXPECT_EQ(prominent.labelColor(), Frost::onAccent());

    FrostButton destructive("Delete", FrostButtonStyle::frostDestructive());
    EXPECT_NEAR(destructive.borderColor().alphaF(), 0.55, 0.01);
    EXPECT_EQ(destructive.labelColor(), Frost::danger());
    EXPECT_EQ(destructive.fillColor(), Frost::surface());
    destructive.setHovering(true);
    EXPECT_NEAR(destructive.borderColor().alphaF(), 1.0, 0.01);
    EXPECT_EQ(destructive.fillColor(), Frost::surfaceRaised());

    FrostButton glass("Open");
    EXPECT_EQ(glass.borderColor(), Frost::borderStrong());
    glass.setHovering(true);
    EXPECT_EQ(glass.borderColor(), Frost::text());
    const QImage hovered = grab(glass);
    EXPECT_TRUE(near(hovered.pixelColor(glass.width() / 2, 0), Frost::text()));
}

TEST_F(ButtonsAndIndicators, PressingDarkensAndShrinks)
{
    FrostButton button("Go", FrostButtonStyle::frostProminent());
    const QImage rest = grab(button);
    button.setDown(true);
    const QImage pressed = grab(button);
    const QColor accent = Frost::accent();
    const QColor darker(qRound(accent.red() * 0.88), qRound(accent.green() * 0.88), qRound(accent.blue() * 0.88));
    EXPECT_TRUE(near(pressed.pixelColor(4, button.height() / 2), darker, 3));
    EXPECT_TRUE(near(rest.pixelColor(4, button.height() / 2), accent));
    // Shrunk to 98 %: the first column is no longer covered.
    EXPECT_LT(pressed.pixelColor(0, button.height() / 2).alpha(), rest.pixelColor(0, button.height() / 2).alpha());

    QSignalSpy clicked(&button, &FrostButton::clicked);
    press(button, QPointF(10, 10));
    EXPECT_TRUE(button.isDown());
    release(button, QPointF(10, 10));
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(clicked.count(), 1);
    // A release away from the button is no click.
    press(button, QPointF(10, 10));
    release(button, QPointF(-20, 10));
    EXPECT_EQ(clicked.count(), 1);
    button.setEnabled(false);
    click(button);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ButtonsAndIndicators, IconButtonsTintOnlyTheirGlyph)
{
    FrostIconButton button("gearshape", "Settings", hex("#FF0000"));
    EXPECT_EQ(button.sizeHint(), QSize(30, 30));
    EXPECT_EQ(button.toolTip(), "Settings");
    EXPECT_EQ(button.accessibleName(), "Settings");
    button.setHovering(true);
    const QImage image = grab(button);
    EXPECT_TRUE(near(image.pixelColor(15, 0), Frost::text(), 12));
    EXPECT_TRUE(near(image.pixelColor(15, 3), Frost::surfaceRaised()));
    int red = 0;
    for (int x = 5; x < 25; ++x)
        for (int y = 5; y < 25; ++y)
            red += near(image.pixelColor(x, y), hex("#FF0000"), 40) ? 1 : 0;
    EXPECT_GT(red, 5);

    FrostIconToggle toggle("pause.circle", "Pause", true);
    toggle.setHovering(true);
    const QImage on = grab(toggle);
    EXPECT_TRUE(near(on.pixelColor(15, 0), Frost::selected()));
    EXPECT_TRUE(near(on.pixelColor(15, 3), Frost::selected()));
    QSignalSpy toggled(&toggle, &FrostIconToggle::toggled);
    click(toggle);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_TRUE(near(grab(toggle).pixelColor(15, 0), Frost::text(), 12));
}

TEST_F(ButtonsAndIndicators, ProgressFillsItsShareWithAMinimumDot)
{
    const std::pair<double, qreal> cases[] = {{0, 6}, {-1, 6}, {0.5, 100}, {1, 200}, {1.5, 200}, {0.01, 6}};
    for (const auto& [fraction, width] : cases)
        EXPECT_DOUBLE_EQ(FrostProgress::filledWidth(200, fraction), width) << fraction;
    EXPECT_EQ(FrostProgress::barToken(std::nullopt), Frost::Token::accent);
    EXPECT_EQ(FrostProgress::barToken(FrostTone::plain), Frost::Token::text);
    EXPECT_EQ(FrostProgress::barToken(FrostTone::info), Frost::Token::text);
    EXPECT_EQ(FrostProgress::barToken(FrostTone::danger), Frost::Token::danger);

    FrostProgress bar(0.5);
    const QImage image = grab(bar, QSize(200, 6));
    EXPECT_EQ(bar.sizeHint().height(), 6);
    EXPECT_TRUE(near(image.pixelColor(50, 3), Frost::accent()));
    EXPECT_TRUE(near(image.pixelColor(150, 3), Frost::border()));
}

TEST_F(ButtonsAndIndicators, BadgesTakeTheirTone)
{
    FrostBadge plain("Ready", FrostTone::plain);
    EXPECT_EQ(plain.sizeHint().height(), 20);
    const QImage calm = grab(plain);
    EXPECT_TRUE(near(calm.pixelColor(plain.width() / 2, 0), Frost::border()));
    EXPECT_TRUE(near(calm.pixelColor(5, 10), Frost::surfaceRaised()));

    FrostBadge danger("Failed", FrostTone::danger, "xmark.octagon.fill");
    EXPECT_GT(danger.sizeHint().width(), FrostBadge("Failed", FrostTone::danger).sizeHint().width());
    const QImage alarm = grab(danger);
    const QColor wash = alarm.pixelColor(3, 10);
    EXPECT_NEAR(wash.alphaF(), 0.12, 0.02);
        // The 45 % ring lies over the 12 % wash.
    EXPECT_NEAR(alarm.pixelColor(danger.width() / 2, 0).alphaF(), 0.45 + 0.12 * 0.55, 0.03);
}

TEST_F(ButtonsAndIndicators, KeyCapAndDivider)
{
    FrostKey key("Ctrl+K");
    EXPECT_EQ(key.sizeHint().height(), 20);
    EXPECT_NEAR(key.sizeHint().width(), FrostKey::capSize("Ctrl+K").width(), 1);
    const QImage cap = grab(key);
    EXPECT_TRUE(near(cap.pixelColor(key.width() / 2, 0), Frost::border()));

    FrostDivider divider;
    EXPECT_EQ(divider.sizeHint().height(), 1);
    const QImage line = grab(divider, QSize(100, 1));
    EXPECT_TRUE(near(line.pixelColor(50, 0), Frost::border()));
}

TEST_F(ButtonsAndIndicators, SpinnerTurnsOnceEveryPeriodByItsClock)
{
    EXPECT_DOUBLE_EQ(FrostSpinner(8).lineWidth(), 2);
    EXPECT_DOUBLE_EQ(FrostSpinner(32).lineWidth(), 4);

    Platform::ManualClock clock;
    Platform::ManualDisplayLink link;
    FrostSpinner spinner(32, clock, &link);
    EXPECT_EQ(spinner.accessibleName(), "Working");
    EXPECT_FALSE(spinner.turning());
    EXPECT_EQ(spinner.angle(), 0);
    spinner.show();
    EXPECT_TRUE(spinner.turning());
    EXPECT_TRUE(link.isRunning());
    clock.advance(0.45);
    EXPECT_NEAR(spinner.angle(), 180, 1e-9);
    clock.advance(0.45);
    EXPECT_NEAR(spinner.angle(), 0, 1e-9);
    clock.advance(0.225);
    EXPECT_NEAR(spinner.angle(), 90, 1e-9);
    EXPECT_TRUE(link.tick());
    // The ring has a gap: drawn at a quarter turn, the gap moves.
    const QImage quarter = grab(spinner);
    clock.advance(0.225);
    const QImage half = grab(spinner);
    EXPECT_NE(quarter, half);
    EXPECT_GT(inkedPixels(quarter, 128), 50);
    spinner.hide();
    EXPECT_FALSE(link.isRunning());
}
