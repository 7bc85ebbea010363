/*
 * Edits a NumberRule with three stacked parts: the counting fields, the placement picker and the
 * separator row. Each part reports its edits into change(), and refresh() then shows the stored
 * rule in all three, so a pick in one can alter another.
 */
#include "Relabo/Editors/NumberEditor.h"

#include "Relabo/Editors/CountingFields.h"
#include "Relabo/Editors/PlacementPicker.h"
#include "Relabo/Editors/SeparatorRow.h"

namespace Relabo {

NumberEditor::NumberEditor(Write write, QWidget* parent)
    : KindEditor(std::move(write), parent)
    , m_counting(new CountingFields)
    , m_placement(
          new PlacementPicker({Placement::prefix, Placement::suffix, Placement::position, Placement::replace}))
    , m_separator(new SeparatorRow(
          [this](const QString& text) { change([&](NumberRule& r) { r.separator = text; }); }))
{
    setToolTip(QStringLiteral("Numbers follow the order of the list."));
    stack()->addWidget(m_counting);
    stack()->addWidget(m_placement);
    stack()->addWidget(m_separator);

    const auto edit = edits();
    m_counting->editInto<NumberRule>(this, edit);
    m_placement->editInto<NumberRule>(this, edit);
    refresh();
}

void NumberEditor::refresh()
{
    const NumberRule& r = rule();
    m_counting->show(r.start, r.step, r.padding, r.perFolder);
    m_placement->show(r.placement, r.index);
    // The placement goes along because it decides visibility: picking position hides the
    // separator, though its text stays in the rule.
    m_separator->show(r.separator, r.placement);
}

} // namespace Relabo
