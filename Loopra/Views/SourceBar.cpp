#include "Loopra/Views/SourceBar.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Views/EditorTexts.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Design/Surfaces/FrostIcon.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Loopra {

SourceBar::SourceBar(ClipModel* model, WindowActions actions, QWidget* parent) : QWidget(parent), m_model(model)
{
    using namespace ToolKit;
    auto* card = new FrostCard(10, Frost::cardRadius(), this);
    auto* icon = new FrostIcon(QStringLiteral("film"), 30, true, card);
    m_name = new FrostLabel(QString(), FrostText::bodyStrong, Frost::Token::text, card);
    // A long name keeps its start and its extension.
    m_name->setElideMode(Qt::ElideMiddle);
    m_facts = new FrostLabel(QString(), FrostText::detail, Frost::Token::secondary, card);
    m_facts->setMonospacedDigits(true);
    // In a narrow pane the facts go on to a second line rather than being cut.
    m_facts->setMaximumLines(0);
    m_open = new FrostButton(QStringLiteral("Open…"), FrostButtonStyle::frostSmall(), QString(), card);
    m_open->setToolTip(QStringLiteral("Choose another video (Ctrl+O), or drop one on the window"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_name);
    texts->addWidget(m_facts);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    row->addWidget(m_open, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    connect(m_open, &FrostButton::clicked, this, [actions] {
        if (actions.open)
            actions.open();
    });
    connect(model, &ClipModel::changed, this, &SourceBar::refresh);
    refresh();
}

bool SourceBar::openEnabled() const { return m_open->isEnabled(); }

QString SourceBar::factsShown() const { return m_facts->text(); }

void SourceBar::refresh()
{
    if (!m_model)
        return;
    const auto& clip = m_model->clip();
    m_name->setText(clip ? QFileInfo(clip->path()).fileName() : QString());
    m_facts->setText(clip ? EditorTexts::factsLine(clip->orientedSize, clip->duration, clip->frameRate, clip->fileSize)
                          : QString());
    m_open->setEnabled(!m_model->exportState().isRunning());
}

} // namespace Loopra
