/*
 * Shows the open PDF above a save button and routes the click by tool: signing saves the signed
 * copy, while any other tool saves the organised one. The chip and the bar's text are read once in
 * the constructor; only the button follows the model afterwards.
 */
#include "Leafrin/Views/CopyPane.h"

#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Views/PaneParts.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"

#include <QVBoxLayout>

namespace Leafrin {

CopyPane::CopyPane(AppModel* model, Tool tool, QWidget* parent)
    : QWidget(parent), m_model(model), m_tool(tool),
      m_save(new ToolKit::FrostButton(QStringLiteral("Save a Copy\u2026"), ToolKit::FrostButtonStyle::frostProminent()))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(ToolKit::Frost::gap()));
    if (model->file())
        column->addWidget(PaneParts::fileChip(*model->file(), [model] { model->chooseFiles(); }));
    column->addStretch(1);
    column->addWidget(PaneParts::actionBar(PaneParts::barText(model->file() ? model->file()->summary() : QString()),
                                           {m_save}));
    connect(m_save, &ToolKit::FrostButton::clicked, model, [model, tool] {
        if (tool == Tool::sign)
            model->saveSigned();
        else
            model->saveOrganised();
    });
    connect(model, &AppModel::planChanged, this, &CopyPane::refresh);
    connect(model, &AppModel::placementsChanged, this, &CopyPane::refresh);
    refresh();
}

void CopyPane::refresh()
{
    // Signing needs at least one placement and organising at least one page slot in the plan; with
    // none the button stays disabled.
    m_save->setEnabled(m_tool == Tool::sign ? !m_model->placements().isEmpty() : !m_model->plan().pageSlots.isEmpty());
}

} // namespace Leafrin
