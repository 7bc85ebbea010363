/*
 * Checks the switch, checkbox, slider and stepper controls by drawing them into images, sending
 * them pointer and key input, and reading back values, signals and accessible texts. Sample points
 * are in each control's own coordinates, so a change of geometry moves them too. The slider tests
 * share one mapping: at 220 points wide, the thumb's centre travels 200 points, from x = 10 to x =
 * 210. Drawing through grab comes before the pointer input, and for sliders it also supplies the
 * width that presses are measured against.
 */
#include "DesignTest.h"

#include "ToolKit/Design/Controls/FrostCheckbox.h"
#include "ToolKit/Design/Controls/FrostSlider.h"
#include "ToolKit/Design/Controls/FrostStepper.h"
#include "ToolKit/Design/Controls/FrostToggle.h"

#include <QSignalSpy>
#include <QTest>

using namespace ToolKit;
using namespace ToolKit::Testing;

namespace {

class ValueControls : public DesignTest {};

// One press on a slider: its starting value and range, the width it is drawn at, the x pressed and
// the value it must hold afterwards. Without a step the value follows the pointer continuously.
struct SliderCase {
    const char* name;
    double value;
    double lower;
    double upper;
    std::optional<double> step;
    int width;
    double pressX;
    double expected;
};

// An x becomes the fraction (x - 10) / (width - 20), held within 0 and 1, and then a value in the
// range. In 1...10 with step 3, x = 110 gives 5.5, which goes to 6: multiples count from zero, not
// from the lower end. In 0.5...9.5 with step 2, the end would round to 10 and is held at 9.5. At
// width 15 the travel is one point instead of negative, so 10.5 lands halfway.
const SliderCase kSliderCases[] = {
    {"middle of 0...1", 0.2, 0, 1, std::nullopt, 220, 110, 0.5},
    {"before the thumb's half width", 0.5, 0, 1, std::nullopt, 220, 5, 0},
    {"past the end", 0.5, 0, 1, std::nullopt, 220, 215, 1},
    {"snaps from zero, halves away", 1, 1, 10, 3, 220, 110, 6},
    {"end beyond the last multiple", 1, 0.5, 9.5, 2, 220, 219, 9.5},
    {"a zero step is ignored", 0, 0, 10, 0, 220, 110 + 2 * 1.0, 10 * 102.0 / 200},
    {"a negative step is ignored", 0, 0, 10, -1, 220, 60, 2.5},
    {"one point of travel", 0, 0, 10, std::nullopt, 15, 10.5, 5},
    {"single point range", 1, 3, 3, std::nullopt, 100, 70, 3},
};

// The arrow keys on a control that holds one value: how many steps it moves.
struct ArrowCase {
    const char* name;
    Qt::Key key;
    int steps;
};

// Zero steps for the key that is no arrow means that the value has to stay as it was.
const ArrowCase kArrowCases[] = {
    {"up", Qt::Key_Up, 1},
    {"right", Qt::Key_Right, 1},
    {"down", Qt::Key_Down, -1},
    {"left", Qt::Key_Left, -1},
    {"another key", Qt::Key_Home, 0},
};

} // namespace

TEST_F(ValueControls, SwitchIsDrawnOnAndOff)
{
    FrostToggle toggle(false);
    EXPECT_EQ(toggle.sizeHint(), QSize(44, 26));
    const QImage off = grab(toggle);
    EXPECT_EQ(off.size(), QSize(44, 26));
    // Off: the knob at the leading end in white, the track strong border.
    EXPECT_EQ(toggle.knobRect(), QRectF(3, 3, 20, 20));
    EXPECT_TRUE(near(off.pixelColor(13, 13), Qt::white));
    EXPECT_TRUE(near(off.pixelColor(35, 13), Frost::borderStrong()));

    toggle.setOn(true);
    // The knob is 20 wide and keeps 3 points from the edge, so at the trailing end it starts at 44
    // - 3 - 20 = 21.
    EXPECT_EQ(toggle.knobRect(), QRectF(21, 3, 20, 20));
    const QImage on = grab(toggle);
    EXPECT_TRUE(near(on.pixelColor(8, 13), Frost::selected()));
    EXPECT_TRUE(near(on.pixelColor(23, 13), Frost::onSelected()));
    // The tick sits in the knob in the selected colour.
    int tick = 0;
    for (int y = 5; y < 21; ++y)
        for (int x = 23; x < 39; ++x)
            tick += near(on.pixelColor(x, y), Frost::selected(), 30) ? 1 : 0;
    EXPECT_GT(tick, 3);
    EXPECT_EQ(toggle.accessibleValue(), "On");
}

TEST_F(ValueControls, SwitchClickAsksForTheOppositeValue)
{
    FrostToggle toggle(false);
    grab(toggle);
    QSignalSpy toggled(&toggle, &FrostToggle::toggled);
    click(toggle);
    // An ASSERT, because the next line reads the first recorded signal and must not run on an
    // empty spy.
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(toggle.accessibleValue(), "On");
    click(toggle);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(toggle.accessibleValue(), "Off");

    toggle.setEnabled(false);
    EXPECT_DOUBLE_EQ(toggle.disabledOpacity(), 0.55);
    // Neither a pointer click nor a call to click() may switch a disabled toggle, so the count
    // stays at the 2 from the clicks above.
    click(toggle);
    toggle.click();
    EXPECT_EQ(toggled.count(), 2);
}

TEST_F(ValueControls, DisabledControlsFade)
{
    FrostToggle toggle(true);
    FrostCheckbox box(true);
    FrostSlider slider(0.5, 0, 1);
    // x = 8 lies in the track, well left of the knob of a switch that is on, so both samples read
    // the track's colour.
    const QColor enabledTrack = grab(toggle).pixelColor(8, 13);
    toggle.setEnabled(false);
    const QColor fadedTrack = grab(toggle).pixelColor(8, 13);
    EXPECT_NEAR(enabledTrack.alphaF(), 1.0, 0.01);
    EXPECT_NEAR(fadedTrack.alphaF(), 0.55, 0.01);
    // Rebuilding the colour without its alpha compares red, green and blue alone: disabling lowers
    // the opacity and leaves the colour as it was.
    EXPECT_TRUE(near(QColor(fadedTrack.red(), fadedTrack.green(), fadedTrack.blue()), enabledTrack));
    box.setEnabled(false);
    slider.setEnabled(false);
    // The checkbox and the slider fade further than the toggle, to 0.4 instead of 0.55.
    EXPECT_NEAR(grab(box).pixelColor(11, 11).alphaF(), 0.4, 0.01);
    EXPECT_NEAR(grab(slider, QSize(220, 24)).pixelColor(110, 12).alphaF(), 0.4, 0.01);
}

TEST_F(ValueControls, CheckboxTicksAtOnce)
{
    FrostCheckbox box(false);
    EXPECT_EQ(box.sizeHint(), QSize(22, 22));
    const QImage off = grab(box);
    EXPECT_TRUE(near(off.pixelColor(11, 4), Frost::surface()));
    EXPECT_TRUE(near(off.pixelColor(0, 11), Frost::borderStrong(), 20));
    EXPECT_EQ(off.pixelColor(0, 0).alpha(), 0);
    QSignalSpy toggled(&box, &FrostCheckbox::toggled);
    // The transparent corners take clicks too.
    click(box, QPointF(0.5, 0.5));
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_TRUE(box.isOn());
    const QImage on = grab(box);
    EXPECT_TRUE(near(on.pixelColor(11, 1), Frost::selected()));
    EXPECT_TRUE(near(on.pixelColor(3, 11), Frost::selected()));
    EXPECT_EQ(box.accessibleValue(), "Ticked");
    box.setOn(false);
    EXPECT_EQ(box.accessibleValue(), "Not ticked");
}

TEST_F(ValueControls, SliderPressesSetTheValueUnderThePointer)
{
    for (const SliderCase& c : kSliderCases) {
        SCOPED_TRACE(c.name);
        FrostSlider slider(c.value, c.lower, c.upper, c.step);
        grab(slider, QSize(c.width, FrostSlider::controlHeight));
        press(slider, QPointF(c.pressX, 12));
        release(slider, QPointF(c.pressX, 12));
        EXPECT_NEAR(slider.value(), c.expected, 1e-9);
    }
}

TEST_F(ValueControls, SliderAnnouncesPercentages)
{
    FrostSlider slider(0, 0, 1);
    grab(slider, QSize(220, 24));
    for (const auto& [x, text] : {std::pair{110.0, "50 percent"}, {5.0, "0 percent"}, {215.0, "100 percent"}}) {
        press(slider, QPointF(x, 12));
        release(slider, QPointF(x, 12));
        EXPECT_EQ(slider.accessibleValue(), text);
    }
    // The last press left the value at 1, so a fraction of 0 shows that NaN is read as the lower
    // end instead of leaving the old position or spreading into the text.
    slider.setValue(std::nan(""));
    EXPECT_EQ(slider.fraction(), 0);
    EXPECT_EQ(slider.accessibleValue(), "0 percent");
}

TEST_F(ValueControls, SliderDragsAreBracketedAndWriteOnlyChanges)
{
    FrostSlider slider(0.5, 0, 1);
    grab(slider, QSize(220, 24));
    QSignalSpy editing(&slider, &FrostSlider::editingChanged);
    QSignalSpy values(&slider, &FrostSlider::valueChanged);
    // Pressing exactly on the held value writes nothing, but still brackets.
    press(slider, QPointF(110, 12));
    EXPECT_TRUE(slider.dragging());
    EXPECT_EQ(values.count(), 0);
    // x = 160 gives (160 - 10) / 200 = 0.75. The second drag to the same place changes nothing and
    // must not emit valueChanged again.
    drag(slider, QPointF(160, 12));
    drag(slider, QPointF(160, 12));
    release(slider, QPointF(160, 12));
    EXPECT_FALSE(slider.dragging());
    ASSERT_EQ(editing.count(), 2);
    EXPECT_TRUE(editing.at(0).at(0).toBool());
    EXPECT_FALSE(editing.at(1).at(0).toBool());
    ASSERT_EQ(values.count(), 1);
    EXPECT_DOUBLE_EQ(values.at(0).at(0).toDouble(), 0.75);
}

TEST_F(ValueControls, SliderAccessibleAdjustmentsStepWithoutSnapping)
{
    FrostSlider plain(50, 0, 100);
    EXPECT_DOUBLE_EQ(plain.accessibleDelta(), 5);
    plain.accessibleIncrement();
    EXPECT_DOUBLE_EQ(plain.value(), 55);
    // 98 + 10 is held at the upper end, 100, and below 3 - 10 is held at the lower end, 0.
    FrostSlider stepped(98, 0, 100, 10);
    stepped.accessibleIncrement();
    EXPECT_DOUBLE_EQ(stepped.value(), 100);
    stepped.setValue(3);
    stepped.accessibleDecrement();
    EXPECT_DOUBLE_EQ(stepped.value(), 0);
    // 1 + 10 stays 11, where a press at that place would have snapped to 10.
    FrostSlider unsnapped(1, 0, 100, 10);
    unsnapped.accessibleIncrement();
    EXPECT_DOUBLE_EQ(unsnapped.value(), 11);
    // An accessible adjustment is one finished change, not a drag, so no editingChanged pair
    // surrounds it.
    QSignalSpy editing(&unsnapped, &FrostSlider::editingChanged);
    unsnapped.accessibleDecrement();
    EXPECT_EQ(editing.count(), 0);
    FrostSlider point(3, 3, 3);
    EXPECT_DOUBLE_EQ(point.accessibleDelta(), 0);
}

TEST_F(ValueControls, ArrowKeysStepSlidersAndSteppersUpAndDown)
{
    for (const ArrowCase& c : kArrowCases) {
        SCOPED_TRACE(c.name);
        // Both controls are made anew for each key, so steps do not add up. The slider has no step
        // and moves by 5 in its range of 100; the stepper moves by its own 3, to 8 or 2, which
        // stays inside 1...10.
        FrostSlider slider(50, 0, 100);
        QTest::keyClick(&slider, c.key);
        EXPECT_DOUBLE_EQ(slider.value(), 50 + 5 * c.steps);
        FrostStepper stepper(5, 1, 10, 3, QString());
        QTest::keyClick(&stepper, c.key);
        EXPECT_EQ(stepper.value(), 5 + 3 * c.steps);
    }
}

TEST_F(ValueControls, SliderIsDrawnToTheThumb)
{
    FrostSlider slider(0.5, 0, 1);
    const QImage image = grab(slider, QSize(220, 24));
    EXPECT_EQ(slider.sizeHint().height(), 24);
    EXPECT_DOUBLE_EQ(slider.usableLength(), 200);
    // Filled to the thumb's centre at 110, the track after it.
    EXPECT_TRUE(near(image.pixelColor(40, 12), Frost::selected()));
    EXPECT_TRUE(near(image.pixelColor(180, 12), Frost::borderStrong()));
    EXPECT_TRUE(near(image.pixelColor(110, 12), Qt::white));
    // A single-point range shows the thumb at the leading end, the track empty.
    FrostSlider point(3, 3, 3);
    const QImage empty = grab(point, QSize(220, 24));
    EXPECT_TRUE(near(empty.pixelColor(10, 12), Qt::white));
    EXPECT_TRUE(near(empty.pixelColor(120, 12), Frost::borderStrong()));
}
