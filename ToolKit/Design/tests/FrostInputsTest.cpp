/*
 * Drives the chips, the stepper, the number field and the plain text field through their public
 * calls and simulated clicks, then checks them by their accessors and by the colours of rendered
 * pixels. The tests that click call grab first. In the value tests a start value and bounds go
 * into the constructor, a step or a commit changes the value, and the result is compared with what
 * the bounds allow. The 64-bit limits serve as bounds where plain addition would overflow.
 */
#include "DesignTest.h"

#include "ToolKit/Design/Controls/FrostChip.h"
#include "ToolKit/Design/Controls/FrostField.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostNumberField.h"
#include "ToolKit/Design/Controls/FrostStepper.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QValidator>

#include <limits>

using namespace ToolKit;
using namespace ToolKit::Testing;

namespace {

class Inputs : public DesignTest {};

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

} // namespace

TEST_F(Inputs, ChipBordersFollowOnAndHover)
{
    FrostChip chip("Keep GPS", QString(), false);
    EXPECT_EQ(chip.sizeHint().height(), 28);
    EXPECT_EQ(chip.borderToken(), Frost::Token::borderStrong);
    EXPECT_EQ(chip.borderWidth(), 1);
    EXPECT_EQ(chip.titleFont().weight(), QFont::Medium);
    chip.setHovering(true);
    EXPECT_EQ(chip.borderToken(), Frost::Token::text);
    const QImage hovered = grab(chip);
    // With a border 1 wide, row 0 shows the border and row 3 already shows the fill. Once the chip
    // is on the border is 2 wide, so the later checks read rows 1 and 4 instead.
    EXPECT_TRUE(near(hovered.pixelColor(chip.width() / 2, 0), Frost::text()));
    EXPECT_TRUE(near(hovered.pixelColor(chip.width() / 2, 3), Frost::surface()));

    chip.setOn(true);
    EXPECT_EQ(chip.borderToken(), Frost::Token::selected);
    EXPECT_EQ(chip.borderWidth(), 2);
    EXPECT_EQ(chip.titleFont().weight(), QFont::DemiBold);
    const QImage on = grab(chip);
    EXPECT_TRUE(near(on.pixelColor(chip.width() / 2, 1), Frost::selected()));
    EXPECT_TRUE(near(on.pixelColor(chip.width() / 2, 4), Frost::surfaceRaised()));

    // A symbol adds its width and the gap; without one the title comes first.
    FrostChip withSymbol("Keep GPS", "location.slash", false);
    EXPECT_NEAR(withSymbol.sizeHint().width() - FrostChip("Keep GPS", QString(), false).sizeHint().width(),
                Frost::symbolSide(10) + 5, 1.0);
}

TEST_F(Inputs, ChipClicksRunTheCallersAction)
{
    FrostChip chip("Strip", QString(), false);
    grab(chip);
    QSignalSpy clicked(&chip, &FrostChip::clicked);
    click(chip);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(chip.isOn()) << "the caller owns the on state";
    // Outside the pill's round end nothing happens.
    click(chip, QPointF(0.5, 0.5));
    EXPECT_EQ(clicked.count(), 1);
    chip.setEnabled(false);
    click(chip);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(Inputs, RemovableChipNamesWhatItRemoves)
{
    FrostRemovableChip chip("Photos", "photo", "Remove");
    grab(chip);
    FrostPressable* remove = chip.removeButton();
    EXPECT_EQ(remove->toolTip(), "Remove");
    EXPECT_EQ(remove->accessibleName(), "Remove Photos");
    EXPECT_EQ(remove->size(), QSize(16, 16));
    // QRect::right() is left + width - 1, so adding 1 gives the button's true right edge, which
    // stands 6 pixels inside the chip.
    EXPECT_EQ(remove->geometry().right() + 1, chip.width() - 6);
    QSignalSpy removed(&chip, &FrostRemovableChip::removeRequested);
    click(*remove);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(chip.sizeHint().height(), 28);
}

TEST_F(Inputs, StepperStepsAndStopsAtTheBounds)
{
    // The arguments are the value, the lower bound, the upper bound and the step. Two clicks on
    // plus go 5 to 8, then 11 cut to 10; the third changes nothing, so valueChanged is counted
    // twice, not three times.
    FrostStepper stepper(5, 1, 10, 3, QString());
    QSignalSpy changed(&stepper, &FrostStepper::valueChanged);
    grab(stepper);
    click(stepper, stepper.plusRect().center());
    EXPECT_EQ(stepper.value(), 8);
    click(stepper, stepper.plusRect().center());
    EXPECT_EQ(stepper.value(), 10);
    EXPECT_FALSE(stepper.plusOpen());
    click(stepper, stepper.plusRect().center());
    EXPECT_EQ(stepper.value(), 10);
    EXPECT_EQ(changed.count(), 2);
    // The closed direction is drawn in the tertiary colour on a plain ring.
    const QImage image = grab(stepper);
    const QRectF plus = stepper.plusRect();
    EXPECT_TRUE(near(image.pixelColor(qRound(plus.center().x()), qRound(plus.top())), Frost::border(), 12));
    EXPECT_TRUE(near(image.pixelColor(qRound(stepper.minusRect().center().x()), 0), Frost::borderStrong(), 12));

    // From 2 a step of 3 would give -1, which is cut to the lower bound 1 and closes the minus
    // side.
    stepper.setValue(2);
    click(stepper, stepper.minusRect().center());
    EXPECT_EQ(stepper.value(), 1);
    EXPECT_FALSE(stepper.minusOpen());
}

TEST_F(Inputs, StepperOutsideItsRangeMovesOnlyInwardsAndNeverWraps)
{
    FrostStepper below(-4, 1, 10, 3, QString());
    EXPECT_FALSE(below.minusOpen());
    EXPECT_TRUE(below.plusOpen());
    EXPECT_EQ(below.numberText(), "-4");
    // A value outside the range moves by one step and is not pulled to the nearest bound: -4
    // becomes -1, still below 1, and further down 20 becomes 17, still above 10.
    below.stepUp();
    EXPECT_EQ(below.value(), -1);

    FrostStepper above(20, 1, 10, 3, QString());
    EXPECT_FALSE(above.plusOpen());
    above.stepDown();
    EXPECT_EQ(above.value(), 17);

    // kMax - 1 + 5 does not fit in a qint64, and signed overflow is undefined in C++, so the
    // stepper has to compare the room left before it adds. The same holds downwards for kMin + 2
    // with a step of kMax.
    FrostStepper top(kMax - 1, kMin, kMax, 5, QString());
    EXPECT_EQ(top.stepped(true), kMax);
    top.stepUp();
    EXPECT_EQ(top.value(), kMax);
    FrostStepper bottom(kMin + 2, kMin, kMax, kMax, QString());
    EXPECT_EQ(bottom.stepped(false), kMin);
}

TEST_F(Inputs, StepperNumberTextsAndFrames)
{
    EXPECT_EQ(FrostStepper::numberText(7, ""), "7");
    // A percent sign joins the number directly while "px" is set off by a space, and digits are
    // not grouped even in the millions.
    EXPECT_EQ(FrostStepper::numberText(7, "%"), "7%");
    EXPECT_EQ(FrostStepper::numberText(640, "px"), "640 px");
    EXPECT_EQ(FrostStepper::numberText(1234567, ""), "1234567");
    EXPECT_EQ(FrostStepper(7, 0, 9, 1, "").numberFrameWidth(), 26);
    EXPECT_EQ(FrostStepper(7, 0, 9, 1, "px").numberFrameWidth(), 54);
    FrostStepper stepper(7, 0, 9, 1, "px");
    EXPECT_EQ(stepper.sizeHint(), QSize(28 + 8 + 54 + 8 + 28, 28));
    stepper.setEnabled(false);
    stepper.stepUp();
    EXPECT_EQ(stepper.value(), 7);
    // Pixel (14, 14) is the middle of the leftmost 28 by 28 square. Its alpha shows that a
    // disabled stepper is painted at 0.4 opacity.
    EXPECT_NEAR(grab(stepper).pixelColor(14, 14).alphaF(), 0.4, 0.01);
}

TEST_F(Inputs, NumberFieldClampsWhatIsEntered)
{
    FrostNumberField field(50, 1, 100, QString(), 80);
    EXPECT_EQ(field.unitLabel(), nullptr);
    EXPECT_EQ(field.field()->width(), 80);
    EXPECT_EQ(field.lineEdit()->text(), "50");
    QSignalSpy changed(&field, &FrostNumberField::valueChanged);
    const std::pair<const char*, qint64> entries[] = {{"0", 1}, {"250", 100}, {"42", 42}};
    for (const auto& [typed, stored] : entries) {
        SCOPED_TRACE(typed);
        // QLineEdit::setText does not run the validator, so out-of-range text reaches commit,
        // which has to clamp it and write the stored number back. The values go 50, 1, 100, 42; as
        // each entry differs from the one before, three signals follow.
        field.lineEdit()->setText(typed);
        field.commit();
        EXPECT_EQ(field.value(), stored);
        EXPECT_EQ(field.lineEdit()->text(), QString::number(stored));
    }
    EXPECT_EQ(changed.count(), 3);
    // Text that does not read keeps the value.
    field.lineEdit()->setText("");
    field.commit();
    EXPECT_EQ(field.value(), 42);
    EXPECT_EQ(field.lineEdit()->text(), "42");
}

TEST_F(Inputs, NumberFieldTakesWholeSixtyFourBitNumbersWithoutGrouping)
{
    FrostNumberField field(0, kMin, kMax, "px", 160);
    ASSERT_NE(field.unitLabel(), nullptr);
    EXPECT_EQ(field.unitLabel()->text(), "px");
    field.setValue(12345678901LL);
    EXPECT_EQ(field.lineEdit()->text(), "12345678901");
    const QValidator* validator = field.lineEdit()->validator();
    ASSERT_NE(validator, nullptr);
    int at = 0;
    // This is 2^63 - 1, the largest qint64; the next number up must be refused rather than wrap. A
    // lone minus is Intermediate, because it can still grow into a number within the negative
    // lower bound, and refusing it would stop the user from typing one.
    QString big = "9223372036854775807";
    EXPECT_EQ(validator->validate(big, at), QValidator::Acceptable);
    QString tooBig = "9223372036854775808";
    EXPECT_EQ(validator->validate(tooBig, at), QValidator::Invalid);
    QString minus = "-";
    EXPECT_EQ(validator->validate(minus, at), QValidator::Intermediate);
    QString words = "12a";
    EXPECT_EQ(validator->validate(words, at), QValidator::Invalid);
}

TEST_F(Inputs, FieldLookPadsAndBordersAnyTextField)
{
    FrostField field(Frost::controlRadius());
    EXPECT_TRUE(field.lineEdit()->hasFrame() == false);
    const QImage image = grab(field, QSize(120, field.sizeHint().height()));
    EXPECT_EQ(field.lineEdit()->geometry().left(), 10);
    // Its line of text, padded 7 above and below: no taller, whatever room
    // the line edit keeps round its text, which stands in the middle.
    EXPECT_EQ(field.height(), QFontMetrics(field.lineEdit()->font()).height() + 2 * 7);
    // QRect::bottom() is the last row inside the rectangle, so the right side counts the rows
    // below the line edit, and both sides being equal means that it is centred.
    EXPECT_EQ(field.lineEdit()->geometry().top(), field.height() - 1 - field.lineEdit()->geometry().bottom());
    EXPECT_TRUE(near(image.pixelColor(60, 0), Frost::borderStrong()));
    // Column 5 lies inside the left padding of 10, so the pixel shows the fill and cannot hit a
    // glyph.
    EXPECT_TRUE(near(image.pixelColor(5, field.height() / 2), Frost::surface()));
    EXPECT_TRUE(near(field.lineEdit()->palette().color(QPalette::Text), Frost::text(), 0));
    // The theme changes while the field exists, so the palette has to be updated in place; a
    // colour read once in the constructor would fail here.
    useTheme("coral");
    EXPECT_TRUE(near(field.lineEdit()->palette().color(QPalette::Text), hex("#222222"), 0));
}
