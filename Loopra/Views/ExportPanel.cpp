/*
 * Builds the editor's settings column and keeps it in step with a ClipModel. The constructor makes
 * the controls once, wires them to write single fields back to the model, and finishes with
 * refresh(). From then on the model's changed signal runs refresh(), which copies settings,
 * estimate and export state into the widgets and picks which rows and cards show. fitSettings()
 * then decides where the settings are scrolled, since the action area below takes more or less
 * height with the export's state. Both GIF and MP4 rows exist throughout; one set is hidden.
 */
#include "Loopra/Views/ExportPanel.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Model/EditorText.h"
#include "Loopra/Views/EditorTexts.h"
#include "Loopra/Views/ResultCard.h"

#include "Platform/Clipboard/Clipboard.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostOption.h"
#include "ToolKit/Design/Controls/FrostProgress.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSlider.h"
#include "ToolKit/Design/Controls/FrostSpinner.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Rows/FrostSection.h"
#include "ToolKit/Design/Scrolling/FrostScrollFade.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"

#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>

namespace Loopra {

namespace {

using ToolKit::FrostOption;

constexpr qreal kWarningSymbol = 11;
constexpr int kWarningGap = 5;

QString qualityRaw(GIFSettings::Quality q) { return GIFSettings::text(q); }

// An option writes back its one field of the GIF or MP4 settings; the
// settings' other fields stay as they are.
void changeGIF(ClipModel* model, const std::function<void(GIFSettings&)>& change)
{
    // Read afresh at the moment of the change: a copy kept from when the panel was built would put
    // old values back into the other fields.
    GIFSettings settings = model->gif();
    change(settings);
    model->setGIF(settings);
}

void changeMP4(ClipModel* model, const std::function<void(MP4Settings&)>& change)
{
    MP4Settings settings = model->mp4();
    change(settings);
    model->setMP4(settings);
}

// A row of the options card: the title, then the control at the trailing end.
ToolKit::FrostRow* optionRow(const QString& title, QWidget* control)
{
    return new ToolKit::FrostRow(title, std::nullopt, ToolKit::FrostTone::plain, std::nullopt, control);
}

ToolKit::FrostSegmented* fixedSegmented(const QList<FrostOption>& options, const QVariant& selection)
{
    auto* picker = new ToolKit::FrostSegmented(options, selection, false);
    // The pickers made here share one width whatever their captions, so they line up down the
    // card.
    picker->setFixedWidth(ExportPanel::segmentedWidth);
    return picker;
}

// The width of a callout's texts: its padding, the symbol and the gap beside it taken off.
int calloutTextWidth(int calloutWidth)
{
    // With a card padding of 14 this is 12 a side, so a callout 300 wide leaves 300 - 24 - 22 - 12
    // = 242 for its text. The figures have to follow the callout's own layout, or the message
    // height worked out in refresh() will be wrong.
    const int padding = qRound(ToolKit::Frost::cardPadding() - 2);
    return calloutWidth - 2 * padding - 22 - 12;
}

QString speedTitle(double speed)
{
    if (speed == 1)
        return QStringLiteral("Normal");
    // The shortest digits that name the number, in the default locale: 0.75 reads "0.75×", or
    // "0,75×" where a comma is the decimal sign, and 2 reads "2×".
    return QLocale().toString(speed, 'g', QLocale::FloatingPointShortest) + QStringLiteral("×");
}

} // namespace

QList<ToolKit::FrostOption> ExportPanel::speedOptions()
{
    QList<FrostOption> options;
    // These speeds have exact binary values, so the test for 1 in speedTitle and matching a stored
    // speed against an option need no tolerance.
    for (double speed : {0.5, 0.75, 1.0, 1.5, 2.0, 3.0})
        options.append(FrostOption(speed, speedTitle(speed)));
    return options;
}

QList<ToolKit::FrostOption> ExportPanel::limitOptions()
{
    QList<FrostOption> options;
    // The megabyte count is the option's value and the words are only its caption, so captions can
    // change without touching stored settings.
    for (const auto& [mb, words] : QList<std::pair<int, QString>>{{5, QStringLiteral(" · quick in Slack")},
                                                                  {10, QStringLiteral(" · GitHub")},
                                                                  {25, QStringLiteral(" · email")},
                                                                  {50, QString()},
                                                                  {100, QStringLiteral(" · GitHub paid plans")}})
        options.append(FrostOption(mb, QString::number(mb) + QStringLiteral(" MB") + words));
    return options;
}

ExportPanel::ExportPanel(ClipModel* model, WindowActions actions, EditorContext context, QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions)), m_staticMode(context.staticMode)
{
    using namespace ToolKit;
    // The width has to stay fixed: refresh() works out the heights of the warning and the failure
    // message from columnWidth, not from the laid-out widgets.
    setFixedWidth(columnWidth);
    const int gap = qRound(Frost::gap());

    // The settings: shown directly when they fit, else in a scroll view.
    auto* settings = new QWidget;
    auto* stack = new QVBoxLayout(settings);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(gap);
    // The option values are the raw names that ExportFormats::raw and fromRaw exchange with the
    // model; a value they don't know would be ignored when picked.
    m_format = new FrostSegmented({FrostOption(QStringLiteral("gif"), QStringLiteral("GIF"), QStringLiteral("photo.stack")),
                                   FrostOption(QStringLiteral("mp4"), QStringLiteral("MP4"), QStringLiteral("film"))},
                                  ExportFormats::raw(model->format()), false, settings);
    stack->addWidget(m_format);

    m_options = new FrostSection(std::nullopt, std::nullopt, 10, nullptr, settings);
    stack->addWidget(m_options);

    // GIF rows.
    m_gifOptions = new QWidget;
    // The GIF rows sit in a container of their own, so refresh() can swap them for the MP4 rows
    // with one visibility change each.
    auto* gif = new QVBoxLayout(m_gifOptions);
    gif->setContentsMargins(0, 0, 0, 0);
    gif->setSpacing(10);
    QList<FrostOption> widths;
    for (int w : {320, 480, 640, 800, 1024})
        widths.append(FrostOption(w, QStringLiteral("%1 px").arg(w)));
    // Width 0 stands for the picture's own width, and the model stores it as that number.
    widths.append(FrostOption(0, QStringLiteral("Original")));
    m_width = new FrostMenu(widths, model->gif().width);
    gif->addWidget(optionRow(QStringLiteral("Width"), m_width));
    // The slider runs from 8 to 30 in steps of 1. Its value text starts empty and is filled by
    // refresh().
    m_fpsRow = new FrostSliderRow(QStringLiteral("Frame rate"), QString(), model->gif().fps, 8, 30, 1);
    m_fps = m_fpsRow->slider();
    gif->addWidget(m_fpsRow);
    QList<FrostOption> gifQualities;
    // The raw name is both the option's value and, with its first letter raised, its caption, so
    // renaming a quality also changes what is shown.
    for (auto q : GIFSettings::allQualities())
        gifQualities.append(FrostOption(qualityRaw(q), qualityRaw(q).left(1).toUpper() + qualityRaw(q).mid(1)));
    m_gifQuality = fixedSegmented(gifQualities, qualityRaw(model->gif().quality));
    gif->addWidget(optionRow(QStringLiteral("Quality"), m_gifQuality));
    m_gifSpeed = new FrostMenu(speedOptions(), model->gif().speed);
    gif->addWidget(optionRow(QStringLiteral("Speed"), m_gifSpeed));
    m_plays = new FrostMenu({FrostOption(0, QStringLiteral("Forever")), FrostOption(1, QStringLiteral("Play once")),
                             FrostOption(2, QStringLiteral("Twice")), FrostOption(3, QStringLiteral("3 times")),
                             FrostOption(5, QStringLiteral("5 times"))},
                            model->gif().plays);
    gif->addWidget(optionRow(QStringLiteral("Loop"), m_plays));
    auto* ditherRow = new FrostToggleRow(QStringLiteral("Dither"), std::nullopt, std::nullopt, model->gif().dither);
    ditherRow->setToolTip(QStringLiteral("Mixes dots of neighbouring colours so gradients and shadows stay smooth. Makes the file bigger."));
    m_dither = ditherRow->toggle();
    gif->addWidget(ditherRow);
    m_options->addRow(m_gifOptions);

    // MP4 rows.
    m_mp4Options = new QWidget;
    auto* mp4 = new QVBoxLayout(m_mp4Options);
    mp4->setContentsMargins(0, 0, 0, 0);
    mp4->setSpacing(10);
    m_codec = fixedSegmented({FrostOption(QStringLiteral("h264"), QStringLiteral("H.264")),
                              FrostOption(QStringLiteral("hevc"), QStringLiteral("HEVC"))},
                             MP4Settings::raw(model->mp4().codec));
    auto* codecRow = optionRow(QStringLiteral("Format"), m_codec);
    codecRow->setToolTip(QStringLiteral("H.264 plays everywhere. HEVC is about a third smaller but some older apps and browsers can't play it."));
    mp4->addWidget(codecRow);
    m_mode = fixedSegmented({FrostOption(QStringLiteral("quality"), QStringLiteral("Quality")),
                             FrostOption(QStringLiteral("fit"), QStringLiteral("File size"))},
                            MP4Settings::raw(model->mp4().mode));
    mp4->addWidget(optionRow(QStringLiteral("Aim for"), m_mode));
    m_mp4Quality = new FrostMenu({FrostOption(QStringLiteral("small"), QStringLiteral("Small for chat")),
                                  FrostOption(QStringLiteral("good"), QStringLiteral("Good")),
                                  FrostOption(QStringLiteral("best"), QStringLiteral("Best"))},
                                 MP4Settings::raw(model->mp4().quality));
    // This row and the limit row below are both built here; refresh() shows the one that belongs
    // to the chosen aim.
    m_qualityRow = optionRow(QStringLiteral("Quality"), m_mp4Quality);
    mp4->addWidget(m_qualityRow);
    // Cast to int so that the selection has the same type as the values in limitOptions();
    // refresh() does the same.
    m_limit = new FrostMenu(limitOptions(), static_cast<int>(model->mp4().fitMegabytes));
    m_limitRow = optionRow(QStringLiteral("Fit under"), m_limit);
    mp4->addWidget(m_limitRow);
    m_resolution = new FrostMenu({FrostOption(QStringLiteral("automatic"), QStringLiteral("Automatic")),
                                  FrostOption(QStringLiteral("original"), QStringLiteral("Original")),
                                  FrostOption(QStringLiteral("p1080"), QStringLiteral("1080p")),
                                  FrostOption(QStringLiteral("p720"), QStringLiteral("720p")),
                                  FrostOption(QStringLiteral("p480"), QStringLiteral("480p"))},
                                 MP4Settings::raw(model->mp4().resolution));
    mp4->addWidget(optionRow(QStringLiteral("Resolution"), m_resolution));
    m_mp4Speed = new FrostMenu(speedOptions(), model->mp4().speed);
    mp4->addWidget(optionRow(QStringLiteral("Speed"), m_mp4Speed));
    // The row is kept as well as its switch, because a clip without sound disables the whole row
    // and changes its tooltip.
    m_audioRow = new FrostToggleRow(QStringLiteral("Remove audio"), std::nullopt, std::nullopt, model->mp4().removeAudio);
    m_removeAudio = m_audioRow->toggle();
    mp4->addWidget(m_audioRow);
    m_options->addRow(m_mp4Options);

    // The estimate card.
    auto* estimate = new FrostCard(12, Frost::cardRadius(), settings);
    auto* lines = estimate->contentLayout();
    lines->setSpacing(3);
    m_estimateTitle = new FrostLabel(QString(), FrostText::caption, Frost::Token::secondary, estimate);
    auto* figureRow = new QHBoxLayout;
    figureRow->setSpacing(8);
    m_estimate = new FrostLabel(QString(), FrostText::display, Frost::Token::text, estimate);
    m_estimate->setMonospacedDigits(true);
    // A figure still being worked out shows dimmed.
    m_estimate->setDisabledOpacity(0.4);
    figureRow->addWidget(m_estimate);
    // A still panel makes no spinner, which would differ from picture to picture; refresh() and
    // showsSpinner() test the pointer for that reason.
    if (!m_staticMode) {
        m_spinner = new FrostSpinner(16, estimate);
        figureRow->addWidget(m_spinner);
    }
    figureRow->addStretch(1);
    m_summary = new FrostLabel(QString(), FrostText::detail, Frost::Token::secondary, estimate);
    m_summary->setMonospacedDigits(true);
    // The warning: the triangle, then its words, wrapping.
    m_warningLine = new QWidget(estimate);
    auto* warningRow = new QHBoxLayout(m_warningLine);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(kWarningGap);
    auto* triangle = new FrostSymbol(QStringLiteral("exclamationmark.triangle.fill"), kWarningSymbol, Frost::Token::warning,
                                     m_warningLine);
    triangle->setObjectName(QStringLiteral("warningSymbol"));
    m_warning = new FrostLabel(QString(), FrostText::detail, Frost::Token::warning, m_warningLine);
    m_warning->setMaximumLines(0);
    m_warning->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    warningRow->addWidget(triangle, 0, Qt::AlignTop);
    warningRow->addWidget(m_warning, 1);
    lines->addWidget(m_estimateTitle);
    lines->addLayout(figureRow);
    lines->addWidget(m_summary);
    lines->addSpacing(3);
    lines->addWidget(m_warningLine);
    // Kept so that fitSettings() can scroll this card into view after an export.
    m_estimateCard = estimate;
    stack->addWidget(estimate);
    // Takes up spare height below the estimate, so the cards keep their own heights at the top of
    // the column.
    stack->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Hiding the bars does not stop scrolling: the wheel still works, and fitSettings() moves the
    // view through the hidden vertical bar.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the settings follow the viewport's width and grow to its height; without it they would
    // keep the size they were given.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(settings);
    m_scroll->viewport()->setAutoFillBackground(false);
    // This has to come after setWidget(), which turns background filling on for the widget it is
    // given; done earlier, it would be undone and the settings would paint over what lies behind
    // them.
    settings->setAutoFillBackground(false);
    // Without bars, an edge where more settings lie beyond fades out. The
    // fade reaches over the gap between the parts of the stack and the
    // options card's padding into a row, so wherever the settings stop it
    // fades something that shows, never the gap alone.
    auto* fade = FrostScrollFade::install(m_scroll, Qt::Vertical);
    // With a gap of 12, a padding of 14 and controls 28 high, the fade is 12 + 14 + 14 = 40 long
    // and so ends halfway down a row's control.
    fade->setLength(qRound(Frost::gap() + Frost::cardPadding() + Frost::design().controlHeight / 2));
    // The settings change height as rows come and go, and the view as the
    // action area does: each time, they are fitted again.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ExportPanel::fitSettings);

    // The action area, by the export's state.
    m_export = new FrostButton(QString(), FrostButtonStyle{FrostButtonStyle::Kind::prominent, false, true}, QString(), this);
    m_export->setToolTip(QStringLiteral("Choose where to save it (Ctrl+E)"));
    m_running = new FrostCard(12, Frost::cardRadius(), this);
    m_running->contentLayout()->setSpacing(9);
    m_progress = new FrostProgress(0, std::nullopt, m_running);
    auto* progressRow = new QHBoxLayout;
    m_percent = new FrostLabel(QString(), FrostText::detail, Frost::Token::secondary, m_running);
    m_percent->setStyle(FrostText::detail, QFont::Medium);
    m_percent->setMonospacedDigits(true);
    auto* cancel = new FrostButton(QStringLiteral("Cancel"), FrostButtonStyle::frostSmall(), QString(), m_running);
    progressRow->addWidget(m_percent);
    progressRow->addStretch(1);
    progressRow->addWidget(cancel);
    m_running->contentLayout()->addWidget(m_progress);
    m_running->contentLayout()->addLayout(progressRow);
    m_result = new ResultCard(model, Platform::Clipboard::system(), this);
    // An empty layout that holds the place of the failure callout, which refresh() makes and
    // deletes as needed; the order of the action area stays the same.
    m_failureSlot = new QVBoxLayout;
    m_failureSlot->setContentsMargins(0, 0, 0, 0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    // The stretch gives the scroll view the height the action area leaves, so a card appearing
    // below shrinks the settings instead of pushing the export button out.
    column->addWidget(m_scroll, 1);
    auto* actionsArea = new QVBoxLayout;
    actionsArea->setSpacing(9);
    // Hidden widgets take no room in a layout, so the progress card, the result and the export
    // button can share this spot while refresh() chooses among them.
    actionsArea->addWidget(m_running);
    actionsArea->addWidget(m_result);
    actionsArea->addLayout(m_failureSlot);
    actionsArea->addWidget(m_export);
    column->addLayout(actionsArea);

    // Every option writes its one field of the settings back.
    connect(m_format, &FrostSegmented::selectionChanged, model, [model](const QVariant& v) {
        // A name that matches no format leaves the model as it was.
        if (const auto f = ExportFormats::fromRaw(v.toString()))
            model->setFormat(*f);
    });
    connect(m_fps, &FrostSlider::valueChanged, this, &ExportPanel::pickFps);
    // The model is the connection's context object, so the connection ends when the model is
    // destroyed and the captured pointer is not followed afterwards.
    connect(m_plays, &FrostMenu::selectionChanged, model, [model](const QVariant& v) {
        changeGIF(model, [&](GIFSettings& s) { s.plays = v.toInt(); });
    });
    // An unknown name falls back to the value already in the settings, here and in the other
    // handlers that parse names, so a bad option cannot reset a field.
    connect(m_resolution, &FrostMenu::selectionChanged, model, [model](const QVariant& v) {
        changeMP4(model, [&](MP4Settings& s) {
            s.resolution = MP4Settings::resolutionFrom(v.toString()).value_or(s.resolution);
        });
    });
    connect(m_width, &FrostMenu::selectionChanged, model, [model](const QVariant& v) {
        changeGIF(model, [&](GIFSettings& s) { s.width = v.toInt(); });
    });
    connect(m_gifQuality, &FrostSegmented::selectionChanged, model, [model](const QVariant& v) {
        changeGIF(model, [&](GIFSettings& s) {
            s.quality = GIFSettings::qualityNamed(v.toString()).value_or(s.quality);
        });
    });
    connect(m_dither, &FrostToggle::toggled, model, [model](bool on) {
        changeGIF(model, [&](GIFSettings& s) { s.dither = on; });
    });
    connect(m_mode, &FrostSegmented::selectionChanged, model, [model](const QVariant& v) {
        changeMP4(model, [&](MP4Settings& s) { s.mode = MP4Settings::modeFrom(v.toString()).value_or(s.mode); });
    });
    connect(m_mp4Quality, &FrostMenu::selectionChanged, model, [model](const QVariant& v) {
        changeMP4(model, [&](MP4Settings& s) {
            s.quality = MP4Settings::qualityFrom(v.toString()).value_or(s.quality);
        });
    });
    connect(m_limit, &FrostMenu::selectionChanged, model, [model](const QVariant& v) {
        changeMP4(model, [&](MP4Settings& s) { s.fitMegabytes = v.toInt(); });
    });
    connect(m_codec, &FrostSegmented::selectionChanged, model, [model](const QVariant& v) {
        changeMP4(model, [&](MP4Settings& s) { s.codec = MP4Settings::codecFrom(v.toString()).value_or(s.codec); });
    });
    connect(m_removeAudio, &FrostToggle::toggled, model, [model](bool on) {
        changeMP4(model, [&](MP4Settings& s) { s.removeAudio = on; });
    });
    // Both menus lead to pickSpeed(), which goes by the model's format and not by which menu sent
    // the value; that holds because the menu of the other format is hidden.
    for (FrostMenu* speed : {m_gifSpeed, m_mp4Speed})
        connect(speed, &FrostMenu::selectionChanged, this, [this](const QVariant& v) { pickSpeed(v.toDouble()); });
    connect(cancel, &FrostButton::clicked, model, &ClipModel::cancelExport);
    // An action left unset makes the button do nothing; calling an empty std::function would
    // throw.
    connect(m_export, &FrostButton::clicked, this, [this] {
        if (m_actions.exportClip)
            m_actions.exportClip();
    });
    connect(model, &ClipModel::changed, this, &ExportPanel::refresh);
    // Needed once by hand: several labels were built empty, and row visibility has not yet been
    // set from the model.
    refresh();
}

void ExportPanel::pickFps(double sliderValue)
{
    if (!m_model)
        return;
    GIFSettings s = m_model->gif();
    // The slider hands over a double, stored as a whole number: 23.6 becomes 24.
    s.fps = EditorTexts::storedFps(sliderValue);
    m_model->setGIF(s);
}

void ExportPanel::pickSpeed(double speed)
{
    if (!m_model)
        return;
    // Only the chosen format's speed: the other keeps its own.
    if (m_model->format() == ExportFormat::gif) {
        // The settings are copied, changed in one field and set again, so a new speed leaves
        // quality, width and the rest alone.
        GIFSettings s = m_model->gif();
        s.speed = speed;
        m_model->setGIF(s);
    } else {
        MP4Settings s = m_model->mp4();
        s.speed = speed;
        m_model->setMP4(s);
    }
}

QWidget* ExportPanel::optionsCard() const { return m_options; }
QString ExportPanel::estimateTitle() const { return m_estimateTitle->text(); }
QString ExportPanel::estimateText() const { return m_estimate->text(); }
// Follows the dimming set up in the constructor: 0.4 while the figure is being worked out and the
// label is disabled, else 1.
double ExportPanel::estimateOpacity() const { return m_estimate->isEnabled() ? 1.0 : m_estimate->disabledOpacity(); }
// Tests isHidden() and not isVisible(), because a widget counts as visible only once its window is
// shown; the answer here depends on the spinner's own flag, as it does for the warning below.
bool ExportPanel::showsSpinner() const { return m_spinner && !m_spinner->isHidden(); }
QString ExportPanel::warningText() const { return m_warningLine->isHidden() ? QString() : m_warning->text(); }
QString ExportPanel::progressText() const { return m_percent->text(); }
QString ExportPanel::audioHelp() const { return m_audioRow->toolTip(); }
bool ExportPanel::audioSwitchEnabled() const { return m_audioRow->isEnabled(); }
QString ExportPanel::failureShown() const { return m_failure ? m_failureText : QString(); }
QString ExportPanel::exportTitle() const { return m_export->title(); }
QString ExportPanel::thirdRowTitle() const
{
    // The quality and limit rows share one place in the card, so whichever is not hidden gives the
    // title.
    return m_limitRow->isHidden() ? m_qualityRow->titleLabel()->text() : m_limitRow->titleLabel()->text();
}

// Gives the warning under the estimate, or an empty string for none, which refresh() takes as the
// sign to hide the line. An MP4 is judged by whether its limit can be met, a GIF by its estimated
// bytes.
QString ExportPanel::sizeWarning(const ClipModel& m)
{
    if (m.format() == ExportFormat::mp4) {
        if (m.fitIsPossible())
            return QString();
        return QStringLiteral("Too long to fit under ") + QString::number(m.mp4().fitMegabytes)
               + QStringLiteral(" MB. Trim it or raise the limit.");
    }
    // Strictly above the limit: 10,000,000 bytes gives no warning and 10,000,001 does. A missing
    // figure gives none, while an older figure kept during measuring still counts.
    if (EditorTexts::warnsAboutGIF(m.estimate().bytes))
        return QStringLiteral("Over GitHub's 10 MB limit for images. Try a smaller width, a lower frame rate, or MP4.");
    return QString();
}

void ExportPanel::resizeEvent(QResizeEvent* event)
{
    // The base class comes first; the settings are then fitted to the new height.
    QWidget::resizeEvent(event);
    fitSettings();
}

// Runs after a resize, after a change of the scroll range and at the end of refresh(), so it must
// give the same result when repeated. Settings that fit go back to the top; after a finished
// export the estimate is brought into view; otherwise the scroll position is left where the user
// put it.
void ExportPanel::fitSettings()
{
    // The settings scroll only when they do not fit; the action area stays in view.
    QWidget* settings = m_scroll->widget();
    // Compares the height the settings ask for, not the height they have, since a resizable scroll
    // area stretches them to the viewport: 520 asked for in a viewport of 560 fits.
    const bool fits = settings->sizeHint().height() <= m_scroll->viewport()->height();
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (fits) {
        // Clears an offset left from when the settings were taller or the viewport shorter.
        m_scroll->verticalScrollBar()->setValue(0);
        return;
    }
    // Beside a finished export the estimate for these settings stays in view,
    // to be read against the result; the settings above it scroll. The
    // estimate ends the stack, so whole it leaves the settings scrolled to
    // their foot: no further is possible, and less would cut the estimate.
    // The picker above is then out of view, and the top fade, lying over the
    // options card and its first row, shows the card running on above.
    if (m_model && m_model->exportState().which == ExportState::Case::done) {
        // refresh() may just have shown or hidden rows, and Qt lays them out later. Without this
        // the card's position would be the old one and the scroll would stop in the wrong place.
        settings->layout()->activate();
        // With margins of 0 the view moves only as far as the card needs, and not at all when it
        // is already whole in view.
        m_scroll->ensureWidgetVisible(m_estimateCard, 0, 0);
    }
}

// Copies the model's whole state into the widgets, whatever changed, so no caller has to say which
// part is new. Texts are set before the heights worked out from them, and the settings are fitted
// last.
void ExportPanel::refresh()
{
    using namespace ToolKit;
    if (!m_model)
        return;
    const ClipModel& m = *m_model;
    const bool gif = m.format() == ExportFormat::gif;
    const ExportState& state = m.exportState();
    const bool running = state.isRunning();
    // The model's value is written back even after the user's own pick, so a control shows what
    // the model kept.
    m_format->setSelection(ExportFormats::raw(m.format()));
    m_gifOptions->setVisible(gif);
    m_mp4Options->setVisible(!gif);
    m_fps->setValue(m.gif().fps);
    m_fpsRow->setValueText(QString::number(m.gif().fps) + QStringLiteral(" fps"));
    m_width->setSelection(m.gif().width);
    m_gifQuality->setSelection(qualityRaw(m.gif().quality));
    m_gifSpeed->setSelection(m.gif().speed);
    m_plays->setSelection(m.gif().plays);
    m_dither->setOn(m.gif().dither);
    m_codec->setSelection(MP4Settings::raw(m.mp4().codec));
    m_mode->setSelection(MP4Settings::raw(m.mp4().mode));
    m_mp4Quality->setSelection(MP4Settings::raw(m.mp4().quality));
    m_limit->setSelection(static_cast<int>(m.mp4().fitMegabytes));
    m_resolution->setSelection(MP4Settings::raw(m.mp4().resolution));
    m_mp4Speed->setSelection(m.mp4().speed);
    // One row: the quality to aim for, or the size to fit under.
    m_limitRow->setVisible(m.mp4().mode == MP4Settings::Mode::fit);
    m_qualityRow->setVisible(m.mp4().mode == MP4Settings::Mode::quality);
    // Without a clip this is false, so the row stays usable; it is disabled only for a clip known
    // to have no sound.
    const bool silent = m.clip() && !m.clip()->hasAudio;
    // The switch keeps showing the stored choice even when disabled, so a silent clip does not
    // change the setting.
    m_removeAudio->setOn(m.mp4().removeAudio);
    m_audioRow->setEnabled(!silent);
    m_audioRow->setToolTip(silent ? QStringLiteral("This video has no sound.") : QStringLiteral("Leave the sound out of the MP4."));
    m_format->setEnabled(!running);
    // Disabling the card disables the rows in it. Enabling it again leaves the audio row of a
    // silent clip disabled, because Qt keeps a child's own explicit setting.
    m_options->setEnabled(!running);

    // The estimate: the figure, dimmed while it is being worked out.
    const SizeEstimate& e = m.estimate();
    const bool working = e.which == SizeEstimate::Case::working;
    const bool finished = state.which == ExportState::Case::done;
    m_estimateTitle->setText(finished ? QStringLiteral("Estimated size for these settings") : QStringLiteral("Estimated size"));
    m_estimate->setText(EditorTexts::estimateText(e));
    // Disabled stands for dimmed here: the label draws at the opacity of 0.4 given in the
    // constructor.
    m_estimate->setEnabled(!working);
    if (m_spinner)
        m_spinner->setVisible(working);
    m_summary->setText(m.outputSummary());
    const QString warning = sizeWarning(m);
    m_warning->setText(warning);
    m_warningLine->setVisible(!warning.isEmpty());
    // Never cut short: the warning takes the height its wrapped lines need beside the triangle.
    const int triangle = m_warningLine->layout()->itemAt(0)->sizeHint().width();
    // Takes off the card's padding of 12 on both sides, the triangle and the gap: with a column of
    // 300 and a triangle of 13 that leaves 300 - 24 - 13 - 5 = 258. The text has to be set before
    // this, as the height is that of the current words.
    m_warning->setMinimumHeight(m_warning->heightForWidth(columnWidth - 2 * 12 - triangle - kWarningGap));

    // The action area.
    const QString word = gif ? QStringLiteral("GIF") : QStringLiteral("MP4");
    m_running->setVisible(running);
    m_progress->setFraction(state.progress);
    // A progress of 0.625 for a GIF reads "Making the GIF… 62%". The text is kept up to date
    // outside an export too, while its card is hidden.
    m_percent->setText(QStringLiteral("Making the ") + word + QStringLiteral("… ")
                       + QString::number(EditorTexts::progressPercent(state.progress)) + QStringLiteral("%"));
    // Hidden just while an export runs, so it can be started again beside a result or a failure.
    m_export->setVisible(!running);
    m_export->setTitle(QStringLiteral("Export ") + word + QStringLiteral("…"));
    m_result->setVisible(finished);
    const QString failure = state.which == ExportState::Case::failed ? state.message : QString();
    const bool failed = state.which == ExportState::Case::failed;
    // refresh() runs on each model change, so the callout is rebuilt only when it should appear,
    // go, or say something else. Whether it exists is tested apart from the words, so a failure
    // with an empty message still gets one.
    if (failed != (m_failure != nullptr) || failure != m_failureText) {
        // Deleting the widget also takes it out of the slot's layout. The pointer is cleared at
        // once, since failureShown() and the next refresh() read it to tell whether a callout is
        // up.
        delete m_failure;
        m_failure = nullptr;
        m_failureText = failure;
        if (failed) {
            m_failure = new FrostCallout(QStringLiteral("xmark.octagon.fill"), QStringLiteral("The export didn't finish"),
                                         failure, FrostTone::danger, {}, nullptr, this);
            m_failureSlot->addWidget(m_failure);
            // The message takes the lines it needs beside the callout's symbol.
            if (FrostLabel* text = m_failure->messageLabel())
                text->setMinimumHeight(text->heightForWidth(calloutTextWidth(columnWidth)));
        }
    }
    // Comes last because the changes above alter both the height the settings ask for and the
    // height left to them.
    fitSettings();
}

} // namespace Loopra
