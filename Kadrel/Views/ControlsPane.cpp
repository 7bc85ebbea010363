/*
 * Builds the settings column and keeps it in step with the model in both directions. A user's edit
 * goes from a control's signal through change(), which copies the settings, alters one field and
 * hands the copy back. The model's signals run sync(), which writes the whole state into the
 * controls, and m_syncing keeps that path from feeding back into the first. Several lists are
 * matched by position alone: slider rows with kSliders, swatches with presets and colours, and
 * pages with the BackgroundKind values.
 */
#include "Kadrel/Views/ControlsPane.h"

#include "Kadrel/Engine/GradientPreset.h"
#include "Kadrel/KadrelTool.h"
#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Views/Swatch.h"
#include "Kadrel/Views/SliderText.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostOption.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSlider.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Rows/EmbeddableHeader.h"
#include "ToolKit/Design/Rows/FrostHelpRow.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Scrolling/FrostScrollBar.h"
#include "ToolKit/Design/Scrolling/FrostScrollFade.h"
#include "ToolKit/Keys/KeyText.h"
#include "ToolKit/Design/Rows/FrostSection.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Kadrel {
namespace {

// One row of the slider table. The member pointer names the setting, so the same code can read and
// write any of these fields without a case for each.
struct SliderKind {
    const char* title;
    double FrameSettings::*field;
    double upper;
    QString (*text)(double);
    const char* tooltip;
};

// The order here is the order on screen, and sync() pairs entry i with m_sliders[i]. The sliders
// run from 0 to the upper value in the field's own unit, so padding stops at 0.25 while corners
// stop at 40. A null tooltip leaves the row without one.
const SliderKind kSliders[] = {
    {"Padding", &FrameSettings::padding, 0.25, &SliderText::percent, "Space round the screenshot"},
    {"Corners", &FrameSettings::cornerRadius, 40, &SliderText::points, "Rounded corners"},
    {"Shadow", &FrameSettings::shadow, 1, &SliderText::shadow, nullptr},
    {"Inset", &FrameSettings::inset, 40, &SliderText::points,
     "A mount round the screenshot, in the screenshot's own edge colour"},
    {"Border", &FrameSettings::border, 8, &SliderText::points, nullptr},
};

QWidget* explanation(const char* symbol, const char* text)
{
    return new ToolKit::FrostHelpRow(QString::fromLatin1(symbol), QString::fromUtf8(text));
}

} // namespace

// The hex strings must stay in capitals: sync() turns the current colour into capitals and looks
// for an exact match, so a lower-case entry would never show as selected.
const QStringList& ControlsPane::solidColours()
{
    static const QStringList colours = {"#FFFFFF", "#F2F2F7", "#1C1C1E", "#000000", "#0A84FF",
                                        "#5E5CE6", "#FF375F", "#FF9F0A", "#30D158"};
    return colours;
}

// The model must not be null here: the header text, both sections and the connections read it
// unchecked. Only the later callbacks allow for a model that has gone.
ControlsPane::ControlsPane(AppModel* model, bool embedded, QWidget* parent) : QWidget(parent), m_model(model)
{
    setFixedWidth(paneWidth);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(ToolKit::Frost::gap()));

    // Made before the header, which takes it as its trailing control.
    m_reset = new ToolKit::FrostIconButton(QStringLiteral("arrow.counterclockwise"), QStringLiteral("Reset all settings"));
    connect(m_reset, &ToolKit::FrostIconButton::clicked, this, [this] {
        if (m_model)
            m_model->resetSettings();
    });
    const auto info = KadrelTool::info();
    m_header = new ToolKit::EmbeddableHeader(embedded, info.symbol, info.name,
                                    model->shot() ? QStringLiteral("Drag the preview out, or copy it")
                                                  : QStringLiteral("Add a screenshot to copy or save it"),
                                    m_reset, this);
    stack->addWidget(m_header);

    auto* scroll = new QScrollArea(this);
    ToolKit::FrostScrollBar::install(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of this widget in setWidget(), so it needs no parent here.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 0, 12);
    sections->setSpacing(int(ToolKit::Frost::gap()));
    sections->addWidget(makeBackground());
    sections->addWidget(makeScreenshot());
    sections->addStretch();
    scroll->setWidget(content);
    // A pane shorter than its settings fades out where more of them lie.
    ToolKit::FrostScrollFade::install(scroll, Qt::Vertical);
    // Only the scrolling part stretches, which keeps the header at the top and the buttons at the
    // bottom at any height.
    stack->addWidget(scroll, 1);

    // Both buttons share this parent so that sync() can enable or disable them with one call.
    m_buttons = new QWidget(this);
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    ToolKit::FrostButtonStyle prominent = ToolKit::FrostButtonStyle::frostProminent();
    prominent.wide = true;
    ToolKit::FrostButtonStyle glass = ToolKit::FrostButtonStyle::frost();
    glass.wide = true;
    m_copy = new ToolKit::FrostButton(QStringLiteral("Copy"), prominent, QStringLiteral("doc.on.doc"));
    m_copy->setToolTip(ToolKit::KeyText::help(QStringLiteral("Copy the finished image at full resolution"), QStringLiteral("⌘C")));
    m_save = new ToolKit::FrostButton(QStringLiteral("Save…"), glass, QStringLiteral("square.and.arrow.down"));
    m_save->setToolTip(ToolKit::KeyText::help(QStringLiteral("Save as PNG or JPEG at full resolution"), QStringLiteral("⌘S")));
    row->addWidget(m_copy, 1);
    row->addWidget(m_save, 1);
    stack->addWidget(m_buttons);
    connect(m_copy, &ToolKit::FrostButton::clicked, this, [this] {
        if (m_model)
            m_model->copy();
    });
    connect(m_save, &ToolKit::FrostButton::clicked, this, [this] {
        if (m_model)
            m_model->save();
    });

    // Connected once the controls exist, because sync() writes to all of them without null checks.
    // The direct call afterwards fills in what the builders leave open, such as the selected
    // swatches and the enabled states.
    connect(model, &AppModel::settingsChanged, this, &ControlsPane::sync);
    connect(model, &AppModel::shotChanged, this, &ControlsPane::sync);
    sync();
}

// Builds the kind switch, one page of options for each kind, and the shape menu. It reads the
// model directly, so it may run only from the constructor.
QWidget* ControlsPane::makeBackground()
{
    auto* section = new ToolKit::FrostSection(QStringLiteral("Background"), std::nullopt, 12);
    QList<ToolKit::FrostOption> kinds;
    // Indexed by the enum's integer value, so the titles must stand in the order of the
    // BackgroundKind values and not in the order that all() returns.
    const char* titles[] = {"Gradient", "Solid", "Blur", "None"};
    for (BackgroundKind kind : BackgroundKinds::all())
        kinds.append(ToolKit::FrostOption(BackgroundKinds::raw(kind), QString::fromLatin1(titles[int(kind)])));
    m_kinds = new ToolKit::FrostSegmented(kinds, BackgroundKinds::raw(m_model->settings().backgroundKind), true);
    // The option's value is the raw string of the kind. A string that fromRaw() doesn't know gives
    // an empty result and leaves the settings alone.
    connect(m_kinds, &ToolKit::FrostSegmented::selectionChanged, this, [this](const QVariant& value) {
        if (const auto kind = BackgroundKinds::fromRaw(value.toString()))
            change([&](FrameSettings& s) { s.backgroundKind = *kind; });
    });
    section->addRow(m_kinds);

    // Pages must be added in the order of the BackgroundKind values, since the kind's integer is
    // used as the page index here and in sync().
    m_pages = new QStackedWidget;
    m_pages->setMinimumHeight(78);
    auto* gradients = new QWidget;
    auto* grid = new QGridLayout(gradients);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const auto& thumbnails = GradientPreset::thumbnails();
    // Six swatches fill a row: preset 7, counted from 0, lands in row 7 / 6 = 1, column 7 % 6 = 1.
    // Every preset gets a swatch, even one without a thumbnail, so the positions in m_gradients
    // stay equal to those in GradientPreset::all().
    for (int i = 0; i < GradientPreset::all().size(); ++i) {
        const GradientPreset& preset = GradientPreset::all().at(i);
        // Copied so that the click handler holds its own id and doesn't depend on the loop's
        // variables.
        const QString id = preset.id;
        auto* swatch = new Swatch(false, preset.name, [this, id] { change([&](FrameSettings& s) { s.gradientID = id; }); });
        if (thumbnails.contains(id))
            swatch->setFill(thumbnails.value(id));
        grid->addWidget(swatch, i / 6, i % 6);
        m_gradients.append(swatch);
    }
    m_pages->addWidget(gradients);

    auto* solid = new QWidget;
    auto* solidStack = new QVBoxLayout(solid);
    solidStack->setContentsMargins(0, 0, 0, 0);
    solidStack->setSpacing(10);
    auto* colours = new QHBoxLayout;
    colours->setSpacing(4);
    // The swatches are appended in list order, which lets sync() find the colour of m_solids[i] at
    // solidColours()[i].
    for (const QString& hex : solidColours()) {
        auto* swatch = new Swatch(false, hex, [this, hex] { change([&](FrameSettings& s) { s.solidHex = hex; }); });
        swatch->setFill(RGBA::fromHex(hex).toColor());
        colours->addWidget(swatch);
        m_solids.append(swatch);
    }
    solidStack->addLayout(colours);
    // Unlike the fixed swatches this one doesn't call change(): it asks the model to choose, and
    // its fill follows the settings at the next sync().
    m_anyColour = new Swatch(false, QStringLiteral("Pick any colour"), [this] {
        if (m_model)
            m_model->chooseSolidColour();
    });
    m_anyColour->setFixedWidth(56);
    solidStack->addWidget(new ToolKit::FrostRow(QStringLiteral("Any colour"), std::nullopt, ToolKit::FrostTone::plain,
                                                std::nullopt, m_anyColour));
    m_pages->addWidget(solid);
    m_pages->addWidget(explanation("camera.filters", "A soft, out-of-focus copy of the screenshot fills the background."));
    m_pages->addWidget(
        explanation("square.dashed", "No background. A PNG keeps see-through corners; a JPEG fills them with white."));
    // The page on show is chosen before the stack joins the section, so the
    // section measures the page it shows (a wrapping sentence) from the start.
    m_pages->setCurrentIndex(int(m_model->settings().backgroundKind));
    section->addRow(m_pages);

    QList<ToolKit::FrostOption> shapes;
    // Only the automatic shape gets its wording here; the others use their own label. The raw
    // string is the option's value, and it is turned back into an AspectChoice when the selection
    // changes.
    for (AspectChoice aspect : AspectChoices::all())
        shapes.append(ToolKit::FrostOption(AspectChoices::raw(aspect), aspect == AspectChoice::automatic
                                                                           ? QStringLiteral("Fits the screenshot")
                                                                           : AspectChoices::label(aspect)));
    m_shape = new ToolKit::FrostMenu(shapes, AspectChoices::raw(m_model->settings().aspect));
    connect(m_shape, &ToolKit::FrostMenu::selectionChanged, this, [this](const QVariant& value) {
        if (const auto aspect = AspectChoices::fromRaw(value.toString()))
            change([&](FrameSettings& s) { s.aspect = *aspect; });
    });
    auto* shapeRow = new ToolKit::FrostRow(QStringLiteral("Shape"), std::nullopt, ToolKit::FrostTone::plain, std::nullopt, m_shape);
    shapeRow->setToolTip(QStringLiteral("Fixed shapes add background round the screenshot; they never crop it."));
    section->addRow(shapeRow);
    return section;
}

// Builds one line for each entry in kSliders, then the border colour and title bar rows. Like
// makeBackground(), it needs a live model.
QWidget* ControlsPane::makeScreenshot()
{
    auto* section = new ToolKit::FrostSection(QStringLiteral("Screenshot"), std::nullopt, 12);
    for (const SliderKind& slider : kSliders) {
        // Read through the member pointer, so the line opens with the current value and its
        // matching text before the first sync().
        const double value = m_model->settings().*slider.field;
        auto* line = new ToolKit::FrostSliderLine(QString::fromLatin1(slider.title), slider.text(value), value, 0, slider.upper,
                                                  std::nullopt, 64, 42);
        line->setAccessibleName(QString::fromLatin1(slider.title));
        if (slider.tooltip)
            line->setToolTip(QString::fromUtf8(slider.tooltip));
        // The handler captures the member pointer by value, so each slider keeps writing to its
        // own field after the loop has moved on.
        const auto field = slider.field;
        connect(line->slider(), &ToolKit::FrostSlider::valueChanged, this,
                [this, field](double v) { change([&](FrameSettings& s) { s.*field = v; }); });
        section->addRow(line);
        m_sliders.append(line);
    }
    // The option values are plain booleans that mean "dark", which is why the handler can store
    // value.toBool() without a lookup.
    m_borderColours = new ToolKit::FrostSegmented(
        {ToolKit::FrostOption(false, QStringLiteral("Light")), ToolKit::FrostOption(true, QStringLiteral("Dark"))},
        m_model->settings().borderDark, false);
    m_borderColours->setFixedWidth(132);
    connect(m_borderColours, &ToolKit::FrostSegmented::selectionChanged, this,
            [this](const QVariant& value) { change([&](FrameSettings& s) { s.borderDark = value.toBool(); }); });
    m_borderRow = new ToolKit::FrostRow(QStringLiteral("Border colour"), std::nullopt, ToolKit::FrostTone::plain,
                                        std::nullopt, m_borderColours);
    section->addRow(m_borderRow);
    m_titleBar = new ToolKit::FrostToggleRow(QStringLiteral("Window title bar"), std::nullopt, std::nullopt,
                                             m_model->settings().chrome);
    m_titleBar->setToolTip(QStringLiteral("Adds a window title bar with the red, yellow and green buttons above the screenshot"));
    connect(m_titleBar->toggle(), &ToolKit::FrostToggle::toggled, this,
            [this](bool on) { change([&](FrameSettings& s) { s.chrome = on; }); });
    section->addRow(m_titleBar);
    return section;
}

// The single way for a control here to edit a setting. The edit works on a copy of the current
// settings, so the other fields keep their values and the model receives one complete set. It does
// nothing while sync() is writing to the controls, or once the model is gone.
void ControlsPane::change(const std::function<void(FrameSettings&)>& edit)
{
    if (m_syncing || !m_model)
        return;
    FrameSettings settings = m_model->settings();
    edit(settings);
    m_model->setSettings(settings);
}

// Writes the model's whole state into the controls, whichever signal called it. Running it again
// with unchanged settings gives the same result.
void ControlsPane::sync()
{
    if (!m_model)
        return;
    // Stays set until the last control is written. A control that reports its new value in between
    // reaches change(), which returns at once instead of sending the settings back to the model.
    m_syncing = true;
    const FrameSettings& s = m_model->settings();
    const bool loaded = m_model->shot().has_value();
    m_header->setSubtitle(loaded ? QStringLiteral("Drag the preview out, or copy it")
                                 : QStringLiteral("Add a screenshot to copy or save it"));
    // Resetting is offered only when at least one setting differs from a default-made
    // FrameSettings.
    m_reset->setEnabled(!(s == FrameSettings()));
    m_kinds->setSelection(BackgroundKinds::raw(s.backgroundKind));
    m_pages->setCurrentIndex(int(s.backgroundKind));
    for (int i = 0; i < m_gradients.size(); ++i)
        m_gradients[i]->setSelected(GradientPreset::all().at(i).id == s.gradientID);
    // In capitals to match solidColours(): "#0a84ff" selects the "#0A84FF" swatch. A colour
    // outside the list selects none of them and shows only in the "Any colour" swatch.
    const QString solid = s.solidHex.toUpper();
    for (int i = 0; i < m_solids.size(); ++i)
        m_solids[i]->setSelected(solidColours().at(i) == solid);
    m_anyColour->setFill(RGBA::fromHex(s.solidHex).toColor());
    m_shape->setSelection(AspectChoices::raw(s.aspect));
    // The row index is also the index into kSliders, so both must keep the same length and order.
    for (int i = 0; i < m_sliders.size(); ++i) {
        const double value = s.*kSliders[i].field;
        // A slider that already holds the value is left alone, as it is when the change came from
        // that slider. The text is set either way, because it has to follow the value.
        if (m_sliders[i]->slider()->value() != value)
            m_sliders[i]->slider()->setValue(value);
        m_sliders[i]->setValueText(kSliders[i].text(value));
    }
    m_borderColours->setSelection(s.borderDark);
    // The colour row is live only from half a point of border upwards: 0.4 disables it and 0.5
    // enables it.
    m_borderRow->setEnabled(s.border >= 0.5);
    m_titleBar->toggle()->setOn(s.chrome);
    // Without a screenshot there is nothing to copy or save; disabling the parent disables both
    // buttons.
    m_buttons->setEnabled(loaded);
    m_syncing = false;
}

} // namespace Kadrel
