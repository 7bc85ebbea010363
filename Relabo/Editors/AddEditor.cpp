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
    connect(m_placement, &PlacementPicker::placementPicked, this,
            [this](Placement placement) { change([&](AddRule& r) { r.placement = placement; }); });
    connect(m_placement, &PlacementPicker::indexChanged, this,
            [this](qint64 index) { change([&](AddRule& r) { r.index = index; }); });
    refresh();
}

void AddEditor::refresh()
{
    m_text->show(rule().text);
    m_placement->show(rule().placement, rule().index);
}

} // namespace Relabo
