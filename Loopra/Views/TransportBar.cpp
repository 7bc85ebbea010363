#include "Loopra/Views/TransportBar.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Views/EditorTexts.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostOption.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Loopra {

namespace {

QList<ToolKit::FrostOption> cropOptions()
{
    const QStringList words{QStringLiteral("Original"), QStringLiteral("Free"), QStringLiteral("16:9"),
                            QStringLiteral("4:3"), QStringLiteral("Square")};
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
    m_pause = new FrostIconButton(QStringLiteral("pause.fill"), QStringLiteral("Pause (Space)"), std::nullopt, this);
    m_loop = new FrostIconToggle(QStringLiteral("arrow.counterclockwise"), QStringLiteral("Loop the selection"),
                                 model->loops(), this);
    m_range = new FrostLabel(QString(), FrostText::bodyStrong, Frost::Token::text, this);
    m_range->setMonospacedDigits(true);
    m_selected = new FrostLabel(QString(), FrostText::caption, Frost::Token::secondary, this);
    m_crop = new FrostSegmented(cropOptions(), CropPresets::raw(model->cropPreset()), true, this);
    m_crop->setAccessibleName(QStringLiteral("Crop"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_range);
    texts->addWidget(m_selected);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_play);
    row->addWidget(m_pause);
    row->addWidget(m_loop);
    row->addSpacing(8);
    row->addLayout(texts, 1);
    row->addWidget(m_crop);

    connect(m_play, &FrostIconButton::clicked, model, &ClipModel::togglePlay);
    connect(m_pause, &FrostIconButton::clicked, model, &ClipModel::togglePlay);
    connect(m_loop, &FrostIconToggle::toggled, model, [model](bool on) { model->setLoops(on); });
    connect(m_crop, &FrostSegmented::selectionChanged, model, [model](const QVariant& value) {
        if (const auto preset = CropPresets::fromRaw(value.toString()))
            model->setCropPreset(*preset);
    });
    connect(model, &ClipModel::changed, this, &TransportBar::refresh);
    refresh();
}

QString TransportBar::rangeShown() const { return m_range->text(); }
QString TransportBar::selectedShown() const { return m_selected->text(); }

void TransportBar::refresh()
{
    if (!m_model)
        return;
    const bool usable = m_model->clip() && !m_model->exportState().isRunning();
    m_play->setVisible(!m_model->isPlaying());
    m_pause->setVisible(m_model->isPlaying());
    m_play->setEnabled(usable);
    m_pause->setEnabled(usable);
    m_loop->setOn(m_model->loops());
    m_range->setText(EditorTexts::rangeText(m_model->selection()));
    m_selected->setText(EditorTexts::selectedText(m_model->selection()));
    m_crop->setSelection(CropPresets::raw(m_model->cropPreset()));
    m_crop->setEnabled(usable);
}

} // namespace Loopra
