/*
 * Checks how the controls animate by moving time by hand. The fixture ties a control to a manual
 * clock and display link; a test then triggers a change, advances to chosen times and compares the
 * animated amounts with the easing curve or with bounds on the spring. Logical state such as isOn
 * or fraction changes at once, while the shown amount follows as the clock moves. Times run from
 * the start of the test, so a later animation in the same test begins at the time already reached.
 * Several tests end by checking that the link has stopped.
 */
#include "DesignTest.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostProgress.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSlider.h"
#include "ToolKit/Design/Controls/FrostToggle.h"

#include "Platform/Motion/Easing.h"
#include "Platform/Time/ManualClock.h"
#include "Platform/Time/ManualDisplayLink.h"

using namespace ToolKit;
using namespace ToolKit::Testing;

namespace {

// Controls on screen, driven by a clock and a display link that move only
// when the test says so.
class ControlMotion : public DesignTest {
protected:
    // Connects the control to the manual time source before it becomes visible, so it does not
    // start on another clock. With reduceMotion set, changes are expected to jump to their end.
    void show(FrostWidget& widget, bool reduceMotion = false)
    {
        widget.motion().drive(clock, &link, reduceMotion);
        widget.resize(widget.sizeHint());
        widget.show();
    }
    // Moves the clock to a time since the test's start and lets the link tick.
    void at(double seconds)
    {
        clock.advanceTo(seconds);
        link.tick();
    }

    // The clock and the link are members of the fixture, so they outlive the controls declared in
    // the test bodies that are driven by them.
    Platform::ManualClock clock;
    Platform::ManualDisplayLink link;
};

} // namespace

TEST_F(ControlMotion, SwitchSlidesOnItsSpringAndSettles)
{
    FrostToggle toggle(false);
    show(toggle);
    toggle.click();
    EXPECT_TRUE(toggle.isOn());
    // The click has changed the state but no time has passed, so the knob still rests at its
    // start.
    EXPECT_DOUBLE_EQ(toggle.onAmount(), 0);
    EXPECT_EQ(toggle.knobRect().left(), 3);
    EXPECT_TRUE(link.isRunning());

    at(0.05);
    const qreal early = toggle.onAmount();
    EXPECT_GT(early, 0.05);
    EXPECT_LT(early, 0.9);
    // The knob travels from left edge 3 to 21, a distance of 18, so an amount of 0.5 would put it
    // at 12.
    EXPECT_DOUBLE_EQ(toggle.knobRect().left(), 3 + 18 * early);
    // The track's colour is on its way from the off colour to the on colour.
    const QColor track = grab(toggle).pixelColor(35, 13);
    EXPECT_FALSE(near(track, Frost::borderStrong(), 2));
    EXPECT_FALSE(near(track, Frost::selected(), 2));

    // Damping 0.8 carries the knob a little past its end before it rests.
    qreal peak = 0;
    for (double t = 0.06; t < 0.6; t += 0.01) {
        // Only the clock moves here, without a tick, because onAmount works out the spring's
        // position from the clock when it is read.
        clock.advanceTo(t);
        peak = std::max(peak, toggle.onAmount());
    }
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(peak, 1.05);

    at(1.0);
    EXPECT_DOUBLE_EQ(toggle.onAmount(), 1);
    EXPECT_EQ(toggle.knobRect(), QRectF(21, 3, 20, 20));
    EXPECT_FALSE(link.isRunning()) << "the frame clock stops once everything rests";
}

TEST_F(ControlMotion, SwitchSpringDependsOnTimeNotOnHowOftenFramesCome)
{
    FrostToggle often(false), seldom(false);
    Platform::ManualDisplayLink other;
    often.motion().drive(clock, &link, false);
    seldom.motion().drive(clock, &other, false);
    often.show();
    seldom.show();
    often.click();
    seldom.click();
    // Twelve frames at 120 per second cover 0.1 seconds. One switch is ticked and read at every
    // frame, the other only once at the end; a spring that advanced by a fixed amount per frame or
    // per read would leave them apart.
    for (int frame = 1; frame <= 12; ++frame) {
        clock.advanceTo(frame / 120.0);
        link.tick();
        (void)often.onAmount();
    }
    EXPECT_NEAR(often.onAmount(), seldom.onAmount(), 1e-9);
}

TEST_F(ControlMotion, ReduceMotionAndHiddenControlsJump)
{
    FrostToggle reduced(false);
    show(reduced, true);
    reduced.click();
    EXPECT_DOUBLE_EQ(reduced.onAmount(), 1);
    EXPECT_FALSE(link.isRunning());

    FrostSlider slider(0.5, 0, 1);
    show(slider, true);
    press(slider, QPointF(50, 12));
    EXPECT_DOUBLE_EQ(slider.thumbScale(), 1.1);

    // Nothing is on screen to move.
    FrostProgress hidden(0);
    hidden.motion().drive(clock, &link, false);
    hidden.setFraction(0.5);
    EXPECT_DOUBLE_EQ(hidden.shownFraction(), 0.5);
    EXPECT_FALSE(link.isRunning());

    // A value set from outside shows at once, also on screen.
    FrostToggle outside(false);
    show(outside);
    outside.setOn(true);
    EXPECT_DOUBLE_EQ(outside.onAmount(), 1);
}

TEST_F(ControlMotion, SliderThumbGrowsAndShrinksWithAnEaseOut)
{
    FrostSlider slider(0.5, 0, 1);
    show(slider);
    slider.resize(220, 24);
    press(slider, QPointF(110, 12));
    EXPECT_DOUBLE_EQ(slider.thumbScale(), 1);
    // The growth takes 0.12 seconds, so 0.06 is half the time and the scale has covered ease(0.5)
    // of the way from 1 to 1.1.
    at(0.06);
    EXPECT_NEAR(slider.thumbScale(), 1 + 0.1 * Platform::Easing::ease(0.5), 1e-9);
    EXPECT_GT(slider.thumbScale(), 1.05) << "an ease-out is past half way at half time";
    at(0.12);
    EXPECT_DOUBLE_EQ(slider.thumbScale(), 1.1);

    release(slider, QPointF(110, 12));
    // The release came at 0.12, so 0.03 of 0.12 seconds have passed, a quarter of the way back;
    // the thumb rests again at 0.24.
    at(0.15);
    EXPECT_NEAR(slider.thumbScale(), 1.1 - 0.1 * Platform::Easing::ease(0.25), 1e-9);
    at(0.24);
    EXPECT_DOUBLE_EQ(slider.thumbScale(), 1);
    at(0.3);
    EXPECT_FALSE(link.isRunning());
}

TEST_F(ControlMotion, SegmentedGridHighlightMovesAcrossAndDownToThePickedSegment)
{
    FrostSegmented picker({{"a", "One"}, {"b", "Two"}, {"c", "Three"}, {"d", "Four"}}, "a", false);
    picker.setColumns(2);
    show(picker);
    picker.resize(240, picker.sizeHint().height());
    const QList<QRectF> segments = picker.segmentRects(240);
    ASSERT_EQ(picker.highlightRect(), segments.at(0));

    // With two columns index 3 is the second segment of the second row, so the highlight has to
    // move right and down at once.
    picker.pick(3);
    at(0.08);
    const QRectF moving = *picker.highlightRect();
    EXPECT_GT(moving.top(), segments.at(0).top() + 2) << "on its way down";
    EXPECT_LT(moving.top(), segments.at(3).top() - 2);
    EXPECT_GT(moving.left(), segments.at(0).left() + 2) << "and across";
    at(1.5);
    EXPECT_EQ(picker.highlightRect(), segments.at(3));
    EXPECT_FALSE(link.isRunning());
}

TEST_F(ControlMotion, SegmentedHighlightSlidesToThePickedSegment)
{
    FrostSegmented picker({{"jpg", "JPG"}, {"png", "PNG"}, {"heic", "HEIC"}}, "jpg", false);
    show(picker);
    picker.resize(300, picker.sizeHint().height());
    const QList<QRectF> segments = picker.segmentRects(300);
    ASSERT_EQ(picker.highlightRect(), segments.at(0));

    picker.pick(2);
    EXPECT_EQ(picker.selection(), QVariant("heic"));
    EXPECT_EQ(picker.highlightRect(), segments.at(0)) << "the highlight starts where it was";
    at(0.08);
    const QRectF moving = *picker.highlightRect();
    EXPECT_GT(moving.left(), segments.at(0).left() + 5);
    EXPECT_LT(moving.left(), segments.at(2).left() - 5);
    EXPECT_NEAR(moving.width(), segments.at(0).width(), 0.5) << "equal segments: one pill slides, it does not stretch";
    EXPECT_GT(picker.chosenAmount(2), 0.1);
    EXPECT_LT(picker.chosenAmount(2), 0.95);
    // The old and the new segment cross-fade: what one gains the other loses, so their amounts add
    // up to 1.
    EXPECT_NEAR(picker.chosenAmount(0), 1 - picker.chosenAmount(2), 1e-9);

    // A pick in the middle of the slide goes on from where the highlight is.
    picker.pick(1);
    // The clock has not moved since the rectangle was saved, so a slide that restarted from a
    // segment's edge would show as a jump here.
    EXPECT_NEAR(picker.highlightRect()->left(), moving.left(), 1e-9);
    at(1.5);
    EXPECT_EQ(picker.highlightRect(), segments.at(1));
    EXPECT_DOUBLE_EQ(picker.chosenAmount(1), 1);
    EXPECT_DOUBLE_EQ(picker.chosenAmount(2), 0);
    EXPECT_FALSE(link.isRunning());

    // A selection set from outside moves the highlight without animation.
    picker.setSelection("jpg");
    EXPECT_EQ(picker.highlightRect(), segments.at(0));
}

TEST_F(ControlMotion, ButtonHoverAndPressEaseOut)
{
    FrostButton button("Go", FrostButtonStyle::frost());
    show(button);
    button.setHovering(true);
    EXPECT_TRUE(near(button.fillColor(), Frost::surface(), 0));
    at(0.06);
    const double half = Platform::Easing::ease(0.5);
    EXPECT_NEAR(button.hoverAmount(), half, 1e-9);
    // The fill is blended by the same eased amount as the hover, and the tolerance of 1 allows for
    // rounding in the colour channels.
    EXPECT_TRUE(near(button.fillColor(), Frost::mix(Frost::surface(), Frost::surfaceRaised(), half), 1));
    at(0.12);
    EXPECT_TRUE(near(button.fillColor(), Frost::surfaceRaised(), 0));
    EXPECT_TRUE(near(button.borderColor(), Frost::text(), 0));

    // The press starts at 0.12, so 0.18 is its half and 0.24 its end, where the scale is 1 - 0.02
    // = 0.98.
    button.setDown(true);
    EXPECT_DOUBLE_EQ(button.scale(), 1);
    at(0.18);
    EXPECT_NEAR(button.pressAmount(), half, 1e-9);
    EXPECT_NEAR(button.scale(), 1 - 0.02 * half, 1e-9);
    at(0.24);
    EXPECT_DOUBLE_EQ(button.scale(), 0.98);
    button.setDown(false);
    at(0.36);
    EXPECT_DOUBLE_EQ(button.pressAmount(), 0);
}

TEST_F(ControlMotion, ProgressBarEasesToItsNewWidth)
{
    FrostProgress bar(0);
    show(bar);
    bar.resize(200, 6);
    bar.setFraction(0.5);
    EXPECT_DOUBLE_EQ(bar.fraction(), 0.5);
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0);
    // The bar takes 0.2 seconds, so at half time it has covered ease(0.5) of the way from 0 to
    // 0.5.
    at(0.1);
    EXPECT_NEAR(bar.shownFraction(), 0.5 * Platform::Easing::ease(0.5), 1e-9);
    at(0.2);
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.5);
    // Drawn at the shown width: 100 of 200 points.
    const QImage image = grab(bar, QSize(200, 6));
    // The two pixels lie 5 to either side of the expected edge at 100, clear of its smoothing.
    EXPECT_TRUE(near(image.pixelColor(95, 3), Frost::accent()));
    EXPECT_TRUE(near(image.pixelColor(105, 3), Frost::border()));
    // Past the end the bar eases to the full track and no further.
    bar.setFraction(1.5);
    // This run starts at 0.2 and ends at 0.4, with the fraction of 1.5 held to 1.
    at(0.4);
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 1);
}
