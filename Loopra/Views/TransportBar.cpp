#include "Loopra/Views/TransportBar.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Views/EditorTexts.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostOption.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Loopra {

namespace {

QList<ToolKit::FrostOption> cropOptions()
{
    const QStringList words{QStringLiteral("Original"), QStringLiteral("Free"), QStringLiteral("16:9"),
                            QStringLiteral("4:3"), QStringLiteral("1:1")};
    QList<ToolKit::FrostOption> options;
    for (int i = 0; i < CropPresets::all().size(); ++i)
        options.append(ToolKit::FrostOption(CropPresets::raw(CropPresets::all()[i]), words[i]));
    return options;
}

} // namespace

TransportBar::TransportBar(ClipModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    using namespace ToolKit;
    m_play = new FrostIconButton(QStringLiteral("play.fill"), QStringLiteral("Play the selection (Space)"), std::nullopt, this);
    m_play->setAccessibleName(QStringLiteral("Play the selection"));
    m_pause = new FrostIconButton(QStringLiteral("pause.fill"), QStringLiteral("Pause (Space)"), std::nullopt, this);
    m_pause->setAccessibleName(QStringLiteral("Pause"));
    m_loop = new FrostIconToggle(QStringLiteral("repeat"), QString(), model->loops(), this);
    m_loop->setAccessibleName(QStringLiteral("Loop the selection"));
    m_range = new FrostLabel(QString(), FrostText::label, Frost::Token::text, this);
    m_range->setStyle(FrostText::label, QFont::DemiBold);
    m_range->setMonospacedDigits(true);
    m_range->setMaximumLines(1);
    m_selected = new FrostLabel(QString(), FrostText::caption, Frost::Token::secondary, this);
    m_selected->setMaximumLines(1);
    auto* cropSymbol = new FrostSymbol(QStringLiteral("crop"), 12, Frost::Token::secondary, this);
    // Each shape at its own width: the picker never stretches or shrinks.
    m_crop = new FrostSegmented(cropOptions(), CropPresets::raw(model->cropPreset()), true, this);
    m_crop->setAccessibleName(QStringLiteral("Crop shape"));
    m_crop->setToolTip(QStringLiteral("Crop shape. Drag on the video to draw the crop."));
    m_crop->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(2, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(m_range);
    texts->addWidget(m_selected);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_play);
    row->addWidget(m_pause);
    row->addWidget(m_loop);
    row->addLayout(texts);
    row->addSpacing(8);
    row->addStretch(1);
    row->addWidget(cropSymbol);
    row->addWidget(m_crop);

    connect(m_play, &FrostIconButton::clicked, model, &ClipModel::togglePlay);
    connect(m_pause, &FrostIconButton::clicked, model, &ClipModel::togglePlay);
    connect(m_loop, &FrostIconToggle::toggled, model, [model](bool on) { model->setLoops(on); });
    connect(m_crop, &FrostSegmented::selectionChanged, model, [this, model](const QVariant& value) {
        if (const auto preset = CropPresets::fromRaw(value.toString()))
            model->setCropPreset(*preset);
        // Refused without a clip or during an export: the picker shows what holds.
        refresh();
    });
    connect(model, &ClipModel::changed, this, &TransportBar::refresh);
    refresh();
}

QString TransportBar::rangeShown() const { return m_range->text(); }
QString TransportBar::selectedShown() const { return m_selected->text(); }
QString TransportBar::loopHelp() const { return m_loop->toolTip(); }

void TransportBar::refresh()
{
    if (!m_model)
        return;
    m_play->setVisible(!m_model->isPlaying());
    m_pause->setVisible(m_model->isPlaying());
    m_loop->setOn(m_model->loops());
    m_loop->setToolTip(m_model->loops() ? QStringLiteral("Looping the selection. Click to play it once.")
                                        : QStringLiteral("Playing once. Click to loop the selection."));
    m_range->setText(EditorTexts::rangeText(m_model->selection()));
    m_selected->setText(EditorTexts::selectedText(m_model->selection(), m_model->activeHandle()));
    m_crop->setSelection(CropPresets::raw(m_model->cropPreset()));
}

} // namespace Loopra
