#include "ToolKit/Export/FormatPickerOf.h"

#include <QComboBox>
#include <QLabel>
#include <QList>
#include <gtest/gtest.h>

using namespace ToolKit;

namespace {

enum class PickerShade { light, dark, grey };

// Three formats, so a middle row and both ends can be told apart.
struct PickerShades {
    static const QList<PickerShade>& all()
    {
        static const QList<PickerShade> shades{PickerShade::light, PickerShade::dark, PickerShade::grey};
        return shades;
    }
    static QString title(PickerShade shade)
    {
        switch (shade) {
        case PickerShade::light: return QStringLiteral("Light");
        case PickerShade::dark: return QStringLiteral("Dark");
        case PickerShade::grey: break;
        }
        return QStringLiteral("Grey");
    }
};

using ShadePicker = FormatPickerOf<PickerShades>;

} // namespace

TEST(FormatPickerTest, ShowsTheTitlesInOrderWithTheSelectionChosen)
{
    ShadePicker picker(PickerShade::dark, {});
    ASSERT_EQ(picker.menu()->count(), 3);
    EXPECT_EQ(picker.menu()->itemText(0), u"Light");
    EXPECT_EQ(picker.menu()->itemText(1), u"Dark");
    EXPECT_EQ(picker.menu()->itemText(2), u"Grey");
    EXPECT_EQ(picker.menu()->currentIndex(), 1);
    EXPECT_EQ(picker.selectedRow(), 1);
    EXPECT_EQ(picker.selected(), PickerShade::dark);
    EXPECT_EQ(picker.menu()->accessibleName(), u"Format");
    const auto* label = picker.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), u"Format:");
    EXPECT_EQ(label->buddy(), picker.menu());
}

TEST(FormatPickerTest, RowsOutsideTheMenuCountAsTheNearestEnd)
{
    QList<PickerShade> told;
    ShadePicker picker(PickerShade::light, [&](PickerShade shade) { told << shade; });
    picker.changed(2);
    picker.changed(-4);
    picker.changed(7);
    picker.changed(1);
    EXPECT_EQ(told, (QList<PickerShade>{PickerShade::grey, PickerShade::light, PickerShade::grey, PickerShade::dark}));
    EXPECT_EQ(picker.selected(), PickerShade::dark);
}

TEST(FormatPickerTest, ChoosingInTheMenuPassesTheRowOn)
{
    QList<int> told;
    FormatPicker picker({QStringLiteral("A"), QStringLiteral("B")}, 0, [&](int row) { told << row; });
    emit picker.menu()->activated(1);
    EXPECT_EQ(told, QList<int>{1});
    EXPECT_EQ(picker.selectedRow(), 1);
}

TEST(FormatPickerTest, ASelectionOutsideTheTitlesShowsTheFirst)
{
    for (const int selected : {-1, 2, 9}) {
        SCOPED_TRACE(selected);
        FormatPicker picker({QStringLiteral("A"), QStringLiteral("B")}, selected, {});
        EXPECT_EQ(picker.menu()->currentIndex(), 0);
        EXPECT_EQ(picker.selectedRow(), 0);
        // No action given: choosing still moves the selection.
        picker.changed(1);
        EXPECT_EQ(picker.selectedRow(), 1);
    }
}
