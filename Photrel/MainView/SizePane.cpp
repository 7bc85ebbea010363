/*
 * Builds the Crop and Resize sections from the settings and keeps their values current. The crop
 * shape, resize mode, exact fit and orientation flag decide which rows exist and what they say, so
 * they form the shape string and a change to one rebuilds the pane. The numbers, the percentage
 * and the crop anchor change in place through sync. Number fields sit in one list and are found by
 * accessible name, so the names used in build and sync must match.
 */
#include "Photrel/MainView/SizePane.h"

#include "Photrel/Batch/BatchModel.h"
#include "Platform/Settings/RawTable.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostNumberField.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSlider.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Rows/FrostSection.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace Photrel {
namespace {

using namespace ToolKit;
using Platform::RawTable;

// Makes the choices for a menu or segmented control: the raw word is the value the control hands
// back, and the title function gives the text shown. fromRaw in the handlers reverses the raw
// word.
template <typename Choice>
QList<FrostOption> options(QString (*title)(Choice))
{
    QList<FrostOption> list;
    for (Choice each : allCases<Choice>())
        list.append(FrostOption(raw(each), title(each)));
    return list;
}

// A choice and the words its menu shows for it.
template <typename Choice>
struct Titled {
    Choice value;
    const char* title;
};

constexpr Titled<CropShape> kShapeTitles[] = {
    {CropShape::none, "Don't crop"}, {CropShape::square, "Square (1:1)"}, {CropShape::fourThree, "4:3"},
    {CropShape::threeTwo, "3:2"}, {CropShape::sixteenNine, "16:9"}, {CropShape::custom, "A shape I choose"},
};
// Each table here has such a compile-time check because the lookups read the found row's text
// directly, with no path for a choice that has no row.
static_assert(RawTable::listsEveryCase(kShapeTitles));

constexpr Titled<CropAnchor> kAnchorTitles[] = {
    {CropAnchor::center, "The middle"}, {CropAnchor::top, "The top"}, {CropAnchor::bottom, "The bottom"},
    {CropAnchor::left, "The left"}, {CropAnchor::right, "The right"},
};
static_assert(RawTable::listsEveryCase(kAnchorTitles));

constexpr Titled<ResizeMode> kResizeTitles[] = {
    {ResizeMode::none, "Keep original size"}, {ResizeMode::width, "Limit width"},
    {ResizeMode::height, "Limit height"}, {ResizeMode::longest, "Limit longest side"},
    {ResizeMode::percent, "Scale by percent"}, {ResizeMode::exact, "Exact width and height"},
};
static_assert(RawTable::listsEveryCase(kResizeTitles));

constexpr Titled<ExactFit> kFitTitles[] = {
    {ExactFit::crop, "Fill"}, {ExactFit::fit, "Fit"}, {ExactFit::stretch, "Stretch"}};
static_assert(RawTable::listsEveryCase(kFitTitles));

// The hint under the fit's segments, and its longer help.
struct FitHint {
    ExactFit value;
    const char* hint;
    const char* help;
};

// Fill and stretch share one help text, since both end at exactly the size asked for; the short
// hint tells them apart.
constexpr FitHint kFitHints[] = {
    {ExactFit::crop, "Fill it, cropping the edges",
     "Every picture comes out at exactly this size. Smaller pictures are enlarged."},
    {ExactFit::fit, "Fit inside it, nothing cut off",
     "Every picture ends up no bigger than this, with its proportions kept. Smaller pictures are enlarged."},
    {ExactFit::stretch, "Stretch to it",
     "Every picture comes out at exactly this size. Smaller pictures are enlarged."},
};
static_assert(RawTable::listsEveryCase(kFitHints));

// A group kept at its natural size: two fields and a sign between them.
QWidget* pair(QWidget* first, const QString& sign, QWidget* second)
{
    // Adding the fields to the group's layout makes the group their parent, so they are deleted
    // along with it.
    auto* group = new QWidget;
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(first);
    row->addWidget(new FrostLabel(sign, FrostText::label, Frost::Token::secondary));
    row->addWidget(second);
    group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return group;
}

} // namespace

// The first build starts here, once this class's own shapeOf and build can be reached.
SizePane::SizePane(BatchModel* model, QWidget* parent) : SettingsPane(model, parent) { refresh(); }

QString SizePane::shapeTitle(CropShape shape) { return QString::fromUtf8(RawTable::entry(kShapeTitles, shape).title); }

QString SizePane::anchorTitle(CropAnchor anchor)
{
    return QString::fromUtf8(RawTable::entry(kAnchorTitles, anchor).title);
}

QString SizePane::resizeTitle(ResizeMode mode) { return QString::fromUtf8(RawTable::entry(kResizeTitles, mode).title); }

QString SizePane::fitTitle(ExactFit fit) { return QString::fromUtf8(RawTable::entry(kFitTitles, fit).title); }

qint64 SizePane::percentOf(double sliderValue)
{
    // Rounds to a whole percent, then holds it to the slider's range: 49.6 gives 50, and 0.3
    // rounds to 0 but comes out as 1, so a scale of nothing can't be stored.
    return std::clamp<qint64>(std::llround(sliderValue), 1, 100);
}

// Finds a field by the name that number gave it. Null is a normal answer, meaning the current
// settings don't call for that field, and callers must expect it.
FrostNumberField* SizePane::field(const QString& name) const
{
    for (const auto& each : m_fields)
        if (each && each->accessibleName() == name)
            return each;
    return nullptr;
}

QString SizePane::shapeOf(const ConvertSettings& s) const
{
    // Whether the Keep row exists; it must agree with the test in build. With no crop and an exact
    // size that fills, it is true; change the fit to stretch and it turns false.
    const bool keep = s.crop != CropShape::none || (s.resizeMode == ResizeMode::exact && s.exactFit == ExactFit::crop);
    // The numbers, the percentage and the anchor are left out of the string, so typing in a field
    // or dragging the slider doesn't replace the control in use.
    return raw(s.crop) + u'/' + raw(s.resizeMode) + u'/' + QString::number(keep) + u'/' + raw(s.exactFit) + u'/'
         + QString::number(s.cropFollowsOrientation);
}

// Makes one number field tied to one setting. The pointer to member says which setting the handler
// writes, so the same code serves proportions, limits and exact sizes.
FrostNumberField* SizePane::number(const QString& name, qint64 value, qint64 upper, const QString& unit, int width,
                                   qint64 ConvertSettings::*field)
{
    auto* number = new FrostNumberField(value, 1, upper, unit, width);
    // The name is also the key that field and sync look up; a field renamed here alone would no
    // longer follow the model.
    number->setAccessibleName(name);
    // The handler takes the member pointer by value, as it runs after this call has returned. It
    // writes only that one setting, in the copy that edit supplies.
    connect(number, &FrostNumberField::valueChanged, this,
            [this, field](qint64 entered) { edit([field, entered](ConvertSettings& s) { s.*field = entered; }); });
    m_fields.append(number);
    return number;
}

void SizePane::build(const ConvertSettings& s, QVBoxLayout* column)
{
    // Fields of the previous body are deleted later. Left in the list, an old "At most" would come
    // before the new one, and field would return the wrong widget.
    m_fields.clear();
    // Adds a titled row and registers its title in the same step, so rowTitles keeps the order in
    // which the rows are made.
    const auto row = [this](FrostSection* section, const QString& title, QWidget* control, const QString& help = {}) {
        auto* made = new FrostRow(title, std::nullopt, FrostTone::plain, std::nullopt, control);
        if (!help.isEmpty())
            made->setToolTip(help);
        section->addRow(made);
        titled(title);
    };

    auto* crop = new FrostSection(QStringLiteral("Crop"), std::nullopt, 14);
    titled(QStringLiteral("Crop"));
    m_shape = new FrostMenu(options<CropShape>(&SizePane::shapeTitle), raw(s.crop));
    connect(m_shape, &FrostMenu::selectionChanged, this, [this](const QVariant& value) {
        // A word that matches no shape gives no value, and the settings are then left alone.
        if (const auto shape = fromRaw<CropShape>(value.toString()))
            edit([shape](ConvertSettings& c) { c.crop = *shape; });
    });
    row(crop, QStringLiteral("Shape"), m_shape);
    // C++ doesn't fix which of the two number calls runs first, so the fields may enter the list
    // in either order. That does no harm, as they are looked up by name.
    if (s.crop == CropShape::custom)
        row(crop, QStringLiteral("Proportions"),
            pair(number(QStringLiteral("Wide"), s.cropWidth, 999, QString(), 52, &ConvertSettings::cropWidth),
                 QStringLiteral(":"),
                 number(QStringLiteral("Tall"), s.cropHeight, 999, QString(), 52, &ConvertSettings::cropHeight)),
            QStringLiteral("The shape as wide to tall: 4 to 5, 16 to 9"));
    // The same condition as keep in shapeOf; change both together. An exact size that fills its
    // frame also cuts edges off, so the anchor matters there even with no crop shape chosen.
    if (s.crop != CropShape::none || (s.resizeMode == ResizeMode::exact && s.exactFit == ExactFit::crop)) {
        m_anchor = new FrostMenu(options<CropAnchor>(&SizePane::anchorTitle), raw(s.cropAnchor));
        connect(m_anchor, &FrostMenu::selectionChanged, this, [this](const QVariant& value) {
            if (const auto anchor = fromRaw<CropAnchor>(value.toString()))
                edit([anchor](ConvertSettings& c) { c.cropAnchor = *anchor; });
        });
        row(crop, QStringLiteral("Keep"), m_anchor, QStringLiteral("Which part of the picture survives the crop"));
    }
    // A square is the same upright or lying, so turning it would change nothing and the toggle is
    // left out.
    if (s.crop != CropShape::none && s.crop != CropShape::square) {
        // The row's words depend on the flag. They are written only here, which works because the
        // flag is part of the shape string and flipping it builds the row again.
        const bool on = s.cropFollowsOrientation;
        auto* turn = new FrostToggleRow(QStringLiteral("Turn for tall pictures"),
                                        on ? QStringLiteral("Portraits get the upright shape")
                                           : QStringLiteral("Every picture gets the same shape"),
                                        std::nullopt, on);
        turn->setToolTip(on ? QStringLiteral("A portrait photo gets the upright version of the shape, so it isn't cut in half.")
                            : QStringLiteral("Every picture gets the shape exactly as chosen, tall ones included."));
        m_turn = turn->toggle();
        connect(m_turn, &FrostToggle::toggled, this,
                [this](bool value) { edit([value](ConvertSettings& c) { c.cropFollowsOrientation = value; }); });
        crop->addRow(turn);
        titled(QStringLiteral("Turn for tall pictures"));
    }
    column->addWidget(crop);

    auto* resize = new FrostSection(QStringLiteral("Resize"), std::nullopt, 14);
    titled(QStringLiteral("Resize"));
    m_resize = new FrostMenu(options<ResizeMode>(&SizePane::resizeTitle), raw(s.resizeMode));
    connect(m_resize, &FrostMenu::selectionChanged, this, [this](const QVariant& value) {
        if (const auto mode = fromRaw<ResizeMode>(value.toString()))
            edit([mode](ConvertSettings& c) { c.resizeMode = *mode; });
    });
    row(resize, QStringLiteral("Size"), m_resize);
    // Each mode gets only the rows it needs; the settings of the other modes stay stored but
    // unseen.
    switch (s.resizeMode) {
    case ResizeMode::none:
        break;
    // The three limits share one field and one setting, so a number entered for the width still
    // stands when the mode changes to height.
    case ResizeMode::width:
    case ResizeMode::height:
    case ResizeMode::longest:
        row(resize, QStringLiteral("At most"),
            number(QStringLiteral("At most"), s.resizePixels, 50000, QStringLiteral("pixels"), 76,
                   &ConvertSettings::resizePixels));
        resize->addRow(new FrostHint(QStringLiteral("Smaller images are left as they are"),
                                     QStringLiteral("Proportions are kept, and smaller images are left at their size.")));
        break;
    case ResizeMode::percent: {
        m_percent = new FrostSliderRow(QStringLiteral("Scale"),
                                       QString::number(s.resizePercent) + QStringLiteral("% of the original"),
                                       double(s.resizePercent), 1, 100, 1.0);
        // The slider reports a double, which percentOf makes whole before it is stored. When the
        // model reports the change, sync rewrites the text and leaves the slider itself in place.
        connect(m_percent->slider(), &FrostSlider::valueChanged, this, [this](double value) {
            const qint64 percent = percentOf(value);
            edit([percent](ConvertSettings& c) { c.resizePercent = percent; });
        });
        resize->addRow(m_percent);
        titled(QStringLiteral("Scale"));
        break;
    }
    case ResizeMode::exact: {
        row(resize, QStringLiteral("Pixels"),
            pair(number(QStringLiteral("Width"), s.exactWidth, 50000, QString(), 68, &ConvertSettings::exactWidth),
                 QStringLiteral("\u00D7"),
                 number(QStringLiteral("Height"), s.exactHeight, 50000, QString(), 68, &ConvertSettings::exactHeight)));
        auto* fits = new QWidget;
        auto* stack = new QVBoxLayout(fits);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(7);
        // The fit is part of the shape string, so another choice rebuilds the pane. That is how
        // the hint below gets its new words.
        m_fit = new FrostSegmented(options<ExactFit>(&SizePane::fitTitle), raw(s.exactFit), false);
        connect(m_fit, &FrostSegmented::selectionChanged, this, [this](const QVariant& value) {
            if (const auto fit = fromRaw<ExactFit>(value.toString()))
                edit([fit](ConvertSettings& c) { c.exactFit = *fit; });
        });
        stack->addWidget(m_fit);
        const FitHint& words = RawTable::entry(kFitHints, s.exactFit);
        stack->addWidget(new FrostHint(QString::fromUtf8(words.hint), QString::fromUtf8(words.help)));
        resize->addRow(fits);
        break;
    }
    }
    column->addWidget(resize);
}

// Runs only when the shape string is unchanged, so the menus for shape and size, the fit and the
// turn toggle already show the right choice. What is left are the values the string doesn't hold.
void SizePane::sync(const ConvertSettings& s)
{
    // Names of fields that aren't shown give null and are skipped. Blocking the signals keeps a
    // value that came from the model from being sent back to it as a new edit.
    const auto set = [](FrostNumberField* field, qint64 value) {
        if (!field)
            return;
        const QSignalBlocker blocker(field);
        field->setValue(value);
    };
    set(field(QStringLiteral("Wide")), s.cropWidth);
    set(field(QStringLiteral("Tall")), s.cropHeight);
    set(field(QStringLiteral("At most")), s.resizePixels);
    set(field(QStringLiteral("Width")), s.exactWidth);
    set(field(QStringLiteral("Height")), s.exactHeight);
    // The anchor can change without a rebuild, so its menu is updated here whenever there is one.
    if (m_anchor) {
        const QSignalBlocker blocker(m_anchor);
        m_anchor->setSelection(raw(s.cropAnchor));
    }
    if (m_percent) {
        // The blocker goes on the inner slider because that is the object whose valueChanged leads
        // to edit.
        const QSignalBlocker blocker(m_percent->slider());
        m_percent->slider()->setValue(double(s.resizePercent));
        // The text is set separately from the slider and must keep the wording used in build: 50
        // gives "50% of the original".
        m_percent->setValueText(QString::number(s.resizePercent) + QStringLiteral("% of the original"));
    }
}

} // namespace Photrel
