#include "Loopra/Views/SourceBar.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Views/EditorTexts.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Loopra {

SourceBar::SourceBar(ClipModel* model, WindowActions actions, QWidget* parent) : QWidget(parent), m_model(model)
{
    using namespace ToolKit;
    m_name = new FrostLabel(QString(), FrostText::bodyStrong, Frost::Token::text, this);
    m_facts = new FrostLabel(QString(), FrostText::detail, Frost::Token::secondary, this);
    m_facts->setMonospacedDigits(true);
    m_open = new FrostButton(QStringLiteral("Open…"), FrostButtonStyle::frostSmall(), QString(), this);
    m_open->setToolTip(QStringLiteral("Choose another video (Ctrl+O), or drop one on the window"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_name);
    texts->addWidget(m_facts);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    row->addWidget(m_open);
    connect(m_open, &FrostButton::clicked, this, [actions] {
        if (actions.open)
            actions.open();
    });
    connect(model, &ClipModel::changed, this, &SourceBar::refresh);
    refresh();
}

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
