#include "Relabo/Editors/CaseEditor.h"

#include "Relabo/Editors/Row.h"
#include "Relabo/Editors/Titles.h"
#include "ToolKit/Design/Controls/FrostMenu.h"

namespace Relabo {

CaseEditor::CaseEditor(Write write, QWidget* parent)
    : KindEditor(std::move(write), parent)
    , m_mode(new ToolKit::FrostMenu(Titles::options<CaseMode>(), 0))
{
    auto* row = new Row(QStringLiteral("Change to"), m_mode, false);
    row->setToolTip(QStringLiteral("Changes the name only. Use an Extension rule for the extension."));
    stack()->addWidget(row);
    connect(m_mode, &ToolKit::FrostMenu::selectionChanged, this, [this](const QVariant& value) {
        change([&](CaseRule& r) { r.mode = static_cast<CaseMode>(value.toInt()); });
    });
    refresh();
}

void CaseEditor::refresh() { m_mode->setSelection(static_cast<int>(rule().mode)); }

} // namespace Relabo
