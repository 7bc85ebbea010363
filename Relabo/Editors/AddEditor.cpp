#include "Relabo/Editors/AddEditor.h"

#include "Relabo/Editors/PlacementPicker.h"
#include "Relabo/Editors/Row.h"
#include "Relabo/Editors/TextField.h"

namespace Relabo {

AddEditor::AddEditor(Write write, QWidget* parent)
    : KindEditor(std::move(write), parent)
    , m_text(new TextField(QStringLiteral("Text to add"),
                           [this](const QString& text) { change([&](AddRule& r) { r.text = text; }); }))
    , m_placement(new PlacementPicker({Placement::prefix, Placement::suffix, Placement::position}))
{
    stack()->addWidget(new Row(QStringLiteral("Text"), m_text));
    stack()->addWidget(m_placement);
    m_placement->editInto<AddRule>(this, edits());
    refresh();
}

void AddEditor::refresh()
{
    m_text->show(rule().text);
    m_placement->show(rule().placement, rule().index);
}

} // namespace Relabo
