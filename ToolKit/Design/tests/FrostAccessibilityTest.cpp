#include "DesignTest.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostCheckbox.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostProgress.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSlider.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Rows/FrostRow.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QSignalSpy>

using namespace ToolKit;
using namespace ToolKit::Testing;

namespace {

class Accessibility : public DesignTest {
protected:
    static QAccessibleInterface* of(QWidget& widget)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
        EXPECT_NE(face, nullptr);
        return face;
    }
};

} // namespace

TEST_F(Accessibility, SwitchAndCheckboxSayOnOffAndTicked)
{
    FrostToggle toggle(false);
    toggle.setAccessibleName("Keep originals");
    QAccessibleInterface* face = of(toggle);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    EXPECT_EQ(face->text(QAccessible::Name), "Keep originals");
    EXPECT_EQ(face->text(QAccessible::Value), "Off");
    EXPECT_TRUE(face->state().checkable);
    EXPECT_FALSE(face->state().checked);

    QSignalSpy toggled(&toggle, &FrostToggle::toggled);
    ASSERT_NE(face->actionInterface(), nullptr);
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_EQ(face->text(QAccessible::Value), "On");
    EXPECT_TRUE(face->state().checked);

    // In a row, the row's title names the switch.
    FrostToggleRow row("Open at login", std::nullopt, std::nullopt, true);
    QAccessibleInterface* rowSwitch = of(*row.toggle());
    ASSERT_NE(rowSwitch, nullptr);
    EXPECT_EQ(rowSwitch->text(QAccessible::Name), "Open at login");
    EXPECT_EQ(rowSwitch->text(QAccessible::Value), "On");

    FrostCheckbox box(true);
    QAccessibleInterface* boxFace = of(box);
    ASSERT_NE(boxFace, nullptr);
    EXPECT_EQ(boxFace->role(), QAccessible::CheckBox);
    EXPECT_EQ(boxFace->text(QAccessible::Value), "Ticked");
    EXPECT_TRUE(boxFace->state().checked);
    box.setOn(false);
    EXPECT_EQ(boxFace->text(QAccessible::Value), "Not ticked");
    EXPECT_FALSE(boxFace->state().checked);
}

TEST_F(Accessibility, SliderSaysItsPercentAndAdjustsByItsDelta)
{
    FrostSlider slider(50, 0, 100, 10);
    QAccessibleInterface* face = of(slider);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Slider);
    EXPECT_EQ(face->text(QAccessible::Value), "50 percent");
    ASSERT_NE(face->valueInterface(), nullptr);
    EXPECT_EQ(face->valueInterface()->minimumValue().toDouble(), 0);
    EXPECT_EQ(face->valueInterface()->maximumValue().toDouble(), 100);
    EXPECT_EQ(face->valueInterface()->minimumStepSize().toDouble(), 10);

    QSignalSpy edits(&slider, &FrostSlider::editingChanged);
    face->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(slider.value(), 60);
    EXPECT_EQ(face->text(QAccessible::Value), "60 percent");
    face->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    face->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(face->valueInterface()->currentValue().toDouble(), 40);
    // A value set from outside is clamped, not snapped, and brackets no edit.
    face->valueInterface()->setCurrentValue(33.3);
    EXPECT_DOUBLE_EQ(slider.value(), 33.3);
    face->valueInterface()->setCurrentValue(140);
    EXPECT_EQ(slider.value(), 100);
    EXPECT_EQ(edits.count(), 0);
}

TEST_F(Accessibility, SegmentedSaysTheChosenSegmentAndMarksItSelected)
{
    FrostSegmented picker({{"jpg", "JPG"}, {"png", "PNG"}, {"heic", "HEIC"}}, "png", true);
    QAccessibleInterface* face = of(picker);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::PageTabList);
    EXPECT_EQ(face->text(QAccessible::Value), "PNG");
    ASSERT_EQ(face->childCount(), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* segment = face->child(i);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->role(), QAccessible::PageTab);
        EXPECT_EQ(segment->parent(), face);
        EXPECT_EQ(face->indexOfChild(segment), i);
        EXPECT_EQ(segment->state().selected, i == 1) << i;
        names << segment->text(QAccessible::Name);
    }
    EXPECT_EQ(names, QStringList({"JPG", "PNG", "HEIC"}));
    // The same child each time it is asked for.
    EXPECT_EQ(face->child(0), face->child(0));

    QSignalSpy picked(&picker, &FrostSegmented::selectionChanged);
    face->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(face->text(QAccessible::Value), "HEIC");
    EXPECT_TRUE(face->child(2)->state().selected);
    EXPECT_FALSE(face->child(1)->state().selected);

    picker.setSelection("gif");
    EXPECT_EQ(face->text(QAccessible::Value), "");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(face->child(i)->state().selected);
}

TEST_F(Accessibility, ButtonsAreNamedAndTheIconToggleIsSelectedWhileOn)
{
    FrostButton button("Convert", FrostButtonStyle::frostProminent());
    QAccessibleInterface* face = of(button);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), "Convert");
    QSignalSpy clicked(&button, &FrostButton::clicked);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);

    FrostIconButton icon("gearshape", "Settings");
    QAccessibleInterface* iconFace = of(icon);
    ASSERT_NE(iconFace, nullptr);
    EXPECT_EQ(iconFace->text(QAccessible::Name), "Settings");
    EXPECT_FALSE(iconFace->state().checkable);

    FrostIconToggle pin("pin", "Keep on top", false);
    QAccessibleInterface* pinFace = of(pin);
    ASSERT_NE(pinFace, nullptr);
    EXPECT_EQ(pinFace->text(QAccessible::Name), "Keep on top");
    EXPECT_TRUE(pinFace->state().checkable);
    EXPECT_FALSE(pinFace->state().selected);
    pinFace->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(pin.isOn());
    EXPECT_TRUE(pinFace->state().checked);
    EXPECT_TRUE(pinFace->state().selected);
}

TEST_F(Accessibility, MenuButtonSaysTheCurrentOption)
{
    FrostMenu menu({{"jpg", "JPG"}, {"png", "PNG"}}, "png");
    QAccessibleInterface* face = of(menu);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ComboBox);
    EXPECT_EQ(face->text(QAccessible::Value), "PNG");
    FrostMenu none({{"jpg", "JPG"}}, "gif");
    EXPECT_EQ(of(none)->text(QAccessible::Value), "Choose");
}

TEST_F(Accessibility, ProgressSaysItsPercent)
{
    FrostProgress bar(0.25);
    QAccessibleInterface* face = of(bar);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ProgressBar);
    EXPECT_EQ(face->text(QAccessible::Value), "25 percent");
    bar.setFraction(1.5);
    EXPECT_EQ(face->text(QAccessible::Value), "100 percent");
    EXPECT_EQ(face->valueInterface()->currentValue().toDouble(), 1.0);
}
