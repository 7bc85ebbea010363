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
#include "ToolKit/Design/Controls/FrostToggle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Loopra {

namespace {

using ToolKit::FrostOption;

QWidget* labelled(const QString& title, QWidget* control, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new ToolKit::FrostLabel(title, ToolKit::FrostText::caption, ToolKit::Frost::Token::secondary, box));
    column->addWidget(control);
    return box;
}

QString qualityRaw(GIFSettings::Quality q) { return GIFSettings::text(q); }

} // namespace

ExportPanel::ExportPanel(ClipModel* model, WindowActions actions, EditorContext, QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions))
{
    using namespace ToolKit;
    setFixedWidth(columnWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_format = new FrostSegmented({FrostOption(QStringLiteral("gif"), QStringLiteral("GIF"), QStringLiteral("photo.stack")),
                                   FrostOption(QStringLiteral("mp4"), QStringLiteral("MP4"), QStringLiteral("film"))},
                                  ExportFormats::raw(model->format()), true, this);
    column->addWidget(m_format);

    // GIF options.
    m_gifOptions = new QWidget(this);
    auto* gif = new QVBoxLayout(m_gifOptions);
    gif->setContentsMargins(0, 0, 0, 0);
    auto* fpsRow = new QWidget(m_gifOptions);
    auto* fpsLayout = new QHBoxLayout(fpsRow);
    fpsLayout->setContentsMargins(0, 0, 0, 0);
    m_fps = new FrostSlider(model->gif().fps, 8, 30, 1, fpsRow);
    m_fps->setAccessibleName(QStringLiteral("Frame rate"));
    m_fpsValue = new FrostLabel(QString(), FrostText::body, Frost::Token::text, fpsRow);
    m_fpsValue->setMonospacedDigits(true);
    fpsLayout->addWidget(m_fps, 1);
    fpsLayout->addWidget(m_fpsValue);
    gif->addWidget(labelled(QStringLiteral("Frame rate"), fpsRow, m_gifOptions));
    QList<FrostOption> widths;
    for (int w : {320, 480, 640, 800, 1024})
        widths.append(FrostOption(w, QStringLiteral("%1 px").arg(w)));
    widths.append(FrostOption(0, QStringLiteral("Original")));
    m_width = new FrostMenu(widths, model->gif().width, m_gifOptions);
    gif->addWidget(labelled(QStringLiteral("Width"), m_width, m_gifOptions));
    QList<FrostOption> gifQualities;
    for (auto q : GIFSettings::allQualities())
        gifQualities.append(FrostOption(qualityRaw(q), qualityRaw(q).left(1).toUpper() + qualityRaw(q).mid(1)));
    m_gifQuality = new FrostSegmented(gifQualities, qualityRaw(model->gif().quality), true, m_gifOptions);
    gif->addWidget(labelled(QStringLiteral("Quality"), m_gifQuality, m_gifOptions));
    m_plays = new FrostMenu({FrostOption(0, QStringLiteral("Forever")), FrostOption(1, QStringLiteral("Play once")),
                             FrostOption(2, QStringLiteral("Twice")), FrostOption(3, QStringLiteral("3 times")),
                             FrostOption(5, QStringLiteral("5 times"))},
                            model->gif().plays, m_gifOptions);
    gif->addWidget(labelled(QStringLiteral("Loop"), m_plays, m_gifOptions));
    m_dither = new FrostToggle(model->gif().dither, m_gifOptions);
    m_dither->setToolTip(QStringLiteral("Mixes dots of neighbouring colours so gradients and shadows stay smooth. Makes the file bigger."));
    gif->addWidget(labelled(QStringLiteral("Dither"), m_dither, m_gifOptions));
    column->addWidget(m_gifOptions);

    // MP4 options.
    m_mp4Options = new QWidget(this);
    auto* mp4 = new QVBoxLayout(m_mp4Options);
    mp4->setContentsMargins(0, 0, 0, 0);
    m_codec = new FrostSegmented({FrostOption(QStringLiteral("h264"), QStringLiteral("H.264")),
                                  FrostOption(QStringLiteral("hevc"), QStringLiteral("HEVC"))},
                                 MP4Settings::raw(model->mp4().codec), true, m_mp4Options);
    m_codec->setToolTip(QStringLiteral("H.264 plays everywhere. HEVC is about a third smaller but some older apps and browsers can't play it."));
    mp4->addWidget(labelled(QStringLiteral("Format"), m_codec, m_mp4Options));
    m_mode = new FrostSegmented({FrostOption(QStringLiteral("quality"), QStringLiteral("Quality")),
                                 FrostOption(QStringLiteral("fit"), QStringLiteral("File size"))},
                                MP4Settings::raw(model->mp4().mode), true, m_mp4Options);
    mp4->addWidget(labelled(QStringLiteral("Aim for"), m_mode, m_mp4Options));
    QList<FrostOption> mp4Qualities;
    for (auto q : MP4Settings::allQualities())
        mp4Qualities.append(FrostOption(MP4Settings::raw(q), q == MP4Settings::Quality::small ? QStringLiteral("Small for chat")
                                                             : q == MP4Settings::Quality::good ? QStringLiteral("Good")
                                                                                                : QStringLiteral("Best")));
    m_mp4Quality = new FrostSegmented(mp4Qualities, MP4Settings::raw(model->mp4().quality), true, m_mp4Options);
    mp4->addWidget(labelled(QStringLiteral("Quality"), m_mp4Quality, m_mp4Options));
    QList<FrostOption> limits;
    for (const auto& [mb, title] : QList<std::pair<int, QString>>{{5, "5 MB · quick in Slack"}, {10, "10 MB · GitHub"},
                                                                  {25, "25 MB · email"}, {50, "50 MB"},
                                                                  {100, "100 MB · GitHub paid plans"}})
        limits.append(FrostOption(mb, title));
    m_limit = new FrostMenu(limits, static_cast<int>(model->mp4().fitMegabytes), m_mp4Options);
    mp4->addWidget(labelled(QStringLiteral("Fit under"), m_limit, m_mp4Options));
    m_resolution = new FrostMenu({FrostOption(QStringLiteral("automatic"), QStringLiteral("Automatic")),
                                  FrostOption(QStringLiteral("original"), QStringLiteral("Original")),
                                  FrostOption(QStringLiteral("p1080"), QStringLiteral("1080p")),
                                  FrostOption(QStringLiteral("p720"), QStringLiteral("720p")),
                                  FrostOption(QStringLiteral("p480"), QStringLiteral("480p"))},
                                 MP4Settings::raw(model->mp4().resolution), m_mp4Options);
    mp4->addWidget(labelled(QStringLiteral("Resolution"), m_resolution, m_mp4Options));
    m_removeAudio = new FrostToggle(model->mp4().removeAudio, m_mp4Options);
    mp4->addWidget(labelled(QStringLiteral("Remove audio"), m_removeAudio, m_mp4Options));
    m_audioNote = new FrostLabel(QString(), FrostText::caption, Frost::Token::tertiary, m_mp4Options);
    mp4->addWidget(m_audioNote);
    column->addWidget(m_mp4Options);

    m_speed = new FrostMenu({FrostOption(0.5, QStringLiteral("0.5×")), FrostOption(0.75, QStringLiteral("0.75×")),
                                  FrostOption(1.0, QStringLiteral("Normal")), FrostOption(1.5, QStringLiteral("1.5×")),
                                  FrostOption(2.0, QStringLiteral("2×")), FrostOption(3.0, QStringLiteral("3×"))},
                                 model->playbackRate(), this);
    column->addWidget(labelled(QStringLiteral("Speed"), m_speed, this));

    // The estimate.
    m_estimateTitle = new FrostLabel(QString(), FrostText::caption, Frost::Token::secondary, this);
    m_estimate = new FrostLabel(QString(), FrostText::title, Frost::Token::text, this);
    m_summary = new FrostLabel(QString(), FrostText::caption, Frost::Token::secondary, this);
    m_warning = new FrostLabel(QString(), FrostText::caption, Frost::Token::warning, this);
    m_warning->setMaximumLines(3);
    for (QWidget* w : std::initializer_list<QWidget*>{m_estimateTitle, m_estimate, m_summary, m_warning})
        column->addWidget(w);
    column->addStretch(1);

    m_failure = new FrostLabel(QString(), FrostText::caption, Frost::Token::danger, this);
    m_failure->setMaximumLines(4);
    column->addWidget(m_failure);
    m_result = new ResultCard(model, Platform::Clipboard::system(), this);
    column->addWidget(m_result);

    m_running = new QWidget(this);
    auto* running = new QHBoxLayout(m_running);
    running->setContentsMargins(0, 0, 0, 0);
    m_progress = new FrostProgress(0, std::nullopt, m_running);
    m_percent = new FrostLabel(QString(), FrostText::body, Frost::Token::text, m_running);
    m_percent->setMonospacedDigits(true);
    auto* cancel = new FrostButton(QStringLiteral("Cancel"), FrostButtonStyle::frostSmall(), QString(), m_running);
    running->addWidget(m_progress, 1);
    running->addWidget(m_percent);
    running->addWidget(cancel);
    column->addWidget(m_running);
    m_export = new FrostButton(QString(), FrostButtonStyle::frostProminent(), QStringLiteral("square.and.arrow.down"), this);
    m_export->setToolTip(QStringLiteral("Choose where to save it (Ctrl+E)"));
    column->addWidget(m_export);

    // Every option writes the whole settings value back.
    connect(m_format, &FrostSegmented::selectionChanged, model, [model](const QVariant& v) {
        if (const auto f = ExportFormats::fromRaw(v.toString()))
            model->setFormat(*f);
    });
    connect(m_fps, &FrostSlider::valueChanged, this, &ExportPanel::pickFps);
    connect(m_plays, &FrostMenu::selectionChanged, model, [model](const QVariant& v) {
        GIFSettings s = model->gif();
        s.plays = v.toInt();
        model->setGIF(s);
    });
    connect(m_resolution, &FrostMenu::selectionChanged, model, [model](const QVariant& v) {
        MP4Settings s = model->mp4();
        s.resolution = MP4Settings::resolutionFrom(v.toString()).value_or(s.resolution);
        model->setMP4(s);
    });
    connect(m_width, &FrostMenu::selectionChanged, model, [model](const QVariant& v) {
        GIFSettings s = model->gif();
        s.width = v.toInt();
        model->setGIF(s);
    });
    connect(m_gifQuality, &FrostSegmented::selectionChanged, model, [model](const QVariant& v) {
        GIFSettings s = model->gif();
        s.quality = GIFSettings::qualityNamed(v.toString()).value_or(s.quality);
        model->setGIF(s);
    });
    connect(m_dither, &FrostToggle::toggled, model, [model](bool on) {
        GIFSettings s = model->gif();
        s.dither = on;
        model->setGIF(s);
    });
    connect(m_mode, &FrostSegmented::selectionChanged, model, [model](const QVariant& v) {
        MP4Settings s = model->mp4();
        s.mode = MP4Settings::modeFrom(v.toString()).value_or(s.mode);
        model->setMP4(s);
    });
    connect(m_mp4Quality, &FrostSegmented::selectionChanged, model, [model](const QVariant& v) {
        MP4Settings s = model->mp4();
        s.quality = MP4Settings::qualityFrom(v.toString()).value_or(s.quality);
        model->setMP4(s);
    });
    connect(m_limit, &FrostMenu::selectionChanged, model, [model](const QVariant& v) {
        MP4Settings s = model->mp4();
        s.fitMegabytes = v.toInt();
        model->setMP4(s);
    });
    connect(m_codec, &FrostSegmented::selectionChanged, model, [model](const QVariant& v) {
        MP4Settings s = model->mp4();
        s.codec = MP4Settings::codecFrom(v.toString()).value_or(s.codec);
        model->setMP4(s);
    });
    connect(m_removeAudio, &FrostToggle::toggled, model, [model](bool on) {
        MP4Settings s = model->mp4();
        s.removeAudio = on;
        model->setMP4(s);
    });
    connect(m_speed, &FrostMenu::selectionChanged, this, [this](const QVariant& v) { pickSpeed(v.toDouble()); });
    connect(cancel, &FrostButton::clicked, model, &ClipModel::cancelExport);
    connect(m_export, &FrostButton::clicked, this, [this] {
        if (m_actions.exportClip)
            m_actions.exportClip();
    });
    connect(model, &ClipModel::changed, this, &ExportPanel::refresh);
    refresh();
}

void ExportPanel::pickFps(double sliderValue)
{
    if (!m_model)
        return;
    GIFSettings s = m_model->gif();
    s.fps = EditorTexts::storedFps(sliderValue);
    m_model->setGIF(s);
}

void ExportPanel::pickSpeed(double speed)
{
    if (!m_model)
        return;
    // Only the chosen format's speed: the other keeps its own.
    if (m_model->format() == ExportFormat::gif) {
        GIFSettings s = m_model->gif();
        s.speed = speed;
        m_model->setGIF(s);
    } else {
        MP4Settings s = m_model->mp4();
        s.speed = speed;
        m_model->setMP4(s);
    }
}

QString ExportPanel::estimateTitle() const { return m_estimateTitle->text(); }
QString ExportPanel::estimateText() const { return m_estimate->text(); }
QString ExportPanel::warningText() const { return m_warning->isVisible() || !m_warning->isHidden() ? m_warning->text() : QString(); }
QString ExportPanel::progressText() const { return m_percent->text(); }
QString ExportPanel::audioNote() const { return m_audioNote->text(); }
bool ExportPanel::audioSwitchEnabled() const { return m_removeAudio->isEnabled(); }

void ExportPanel::refresh()
{
    if (!m_model)
        return;
    const ClipModel& m = *m_model;
    const bool gif = m.format() == ExportFormat::gif;
    const bool running = m.exportState().isRunning();
    m_format->setSelection(ExportFormats::raw(m.format()));
    m_gifOptions->setVisible(gif);
    m_mp4Options->setVisible(!gif);
    m_fps->setValue(m.gif().fps);
    m_fpsValue->setText(QString::number(m.gif().fps) + QStringLiteral(" fps"));
    m_width->setSelection(m.gif().width);
    m_gifQuality->setSelection(qualityRaw(m.gif().quality));
    m_dither->setOn(m.gif().dither);
    m_mode->setSelection(MP4Settings::raw(m.mp4().mode));
    m_mp4Quality->setSelection(MP4Settings::raw(m.mp4().quality));
    m_limit->setSelection(static_cast<int>(m.mp4().fitMegabytes));
    m_plays->setSelection(m.gif().plays);
    m_resolution->setSelection(MP4Settings::raw(m.mp4().resolution));
    // One row: the quality to aim for, or the size to fit under.
    m_limit->parentWidget()->setVisible(m.mp4().mode == MP4Settings::Mode::fit);
    m_mp4Quality->parentWidget()->setVisible(m.mp4().mode == MP4Settings::Mode::quality);
    m_codec->setSelection(MP4Settings::raw(m.mp4().codec));
    const bool silent = m.clip() && !m.clip()->hasAudio;
    m_removeAudio->setOn(m.mp4().removeAudio);
    m_removeAudio->setEnabled(!silent);
    m_removeAudio->setToolTip(silent ? QStringLiteral("This video has no sound.") : QStringLiteral("Leave the sound out of the MP4."));
    m_audioNote->setText(silent ? QStringLiteral("This video has no sound.") : QString());
    m_audioNote->setVisible(silent);
    m_speed->setSelection(m.playbackRate());
    for (QWidget* w : std::initializer_list<QWidget*>{m_format, m_gifOptions, m_mp4Options, m_speed})
        w->setEnabled(!running);

    // The estimate: the figure, or what stands in for it.
    const SizeEstimate& e = m.estimate();
    const bool finished = m.exportState().which == ExportState::Case::done;
    m_estimateTitle->setText(finished ? QStringLiteral("Estimated size for these settings") : QStringLiteral("Estimated size"));
    m_estimate->setText(EditorTexts::estimateText(e));
    m_summary->setText(m.outputSummary());
    QString warning;
    if (gif && EditorTexts::warnsAboutGIF(e.bytes))
        warning = QStringLiteral("Over GitHub's 10 MB limit for images. Try a smaller width, a lower frame rate, or MP4.");
    else if (!gif && !m.fitIsPossible())
        warning = QStringLiteral("Too long to fit under %1 MB. Trim it or raise the limit.").arg(m.mp4().fitMegabytes);
    m_warning->setText(warning);
    m_warning->setVisible(!warning.isEmpty());

    const ExportState& state = m.exportState();
    m_running->setVisible(running);
    m_progress->setFraction(state.progress);
    m_percent->setText(QStringLiteral("Making the ") + (gif ? QStringLiteral("GIF") : QStringLiteral("MP4")) + QStringLiteral("… ")
                       + QString::number(EditorTexts::percent(state.progress)) + QStringLiteral("%"));
    m_export->setVisible(!running);
    m_export->setTitle(gif ? QStringLiteral("Export GIF…") : QStringLiteral("Export MP4…"));
    m_export->setEnabled(m.clip().has_value());
    m_failure->setText(state.which == ExportState::Case::failed ? QStringLiteral("The export didn't finish. ") + state.message : QString());
    m_failure->setVisible(state.which == ExportState::Case::failed);
    m_result->setVisible(finished);
}

} // namespace Loopra
