#include "Relabo/Editors/NumberEditor.h"

#include "Relabo/Editors/CountingFields.h"
#include "Relabo/Editors/PlacementPicker.h"
#include "Relabo/Editors/Row.h"
#include "Relabo/Editors/TextField.h"

namespace Relabo {

NumberEditor::NumberEditor(Write write, QWidget* parent)
    : KindEditor(std::move(write), parent)
    , m_counting(new CountingFields)
    , m_placement(
          new PlacementPicker({Placement::prefix, Placement::suffix, Placement::position, Placement::replace}))
    , m_separator(new TextField(QStringLiteral("None"), [this](const QString& text) {
        change([&](NumberRule& r) { r.separator = text; });
    }))
{
    setToolTip(QStringLiteral("Numbers follow the order of the list."));
    m_separator->setFixedWidth(70);
    m_separatorRow = new Row(QStringLiteral("Separator"), m_separator, false);
    stack()->addWidget(m_counting);
    stack()->addWidget(m_placement);
    stack()->addWidget(m_separatorRow);

    m_counting->editInto<NumberRule>(this, [this](auto edit) { change(edit); });
    connect(m_placement, &PlacementPicker::placementPicked, this,
            [this](Placement p) { change([&](NumberRule& r) { r.placement = p; }); });
    connect(m_placement, &PlacementPicker::indexChanged, this,
            [this](qint64 v) { change([&](NumberRule& r) { r.index = v; }); });
    refresh();
}

void NumberEditor::refresh()
{
    const NumberRule& r = rule();
    m_counting->show(r.start, r.step, r.padding, r.perFolder);
    m_placement->show(r.placement, r.index);
    m_separator->show(r.separator);
    m_separatorRow->setVisible(r.placement == Placement::prefix || r.placement == Placement::suffix);
}

} // namespace Relabo
