#include "Relabo/Editors/DateEditor.h"

#include "Relabo/Editors/DateFields.h"
#include "Relabo/Editors/EditOn.h"
#include "Relabo/Editors/PlacementPicker.h"
#include "Relabo/Editors/SeparatorRow.h"

namespace Relabo {

DateEditor::DateEditor(Write write, QWidget* parent)
    : KindEditor(std::move(write), parent)
    , m_date(new DateFields)
    , m_placement(
          new PlacementPicker({Placement::prefix, Placement::suffix, Placement::position, Placement::replace}))
    , m_separator(new SeparatorRow(
          [this](const QString& text) { change([&](DateRule& r) { r.separator = text; }); }))
{
    stack()->addWidget(m_date);
    stack()->addWidget(m_placement);
    stack()->addWidget(m_separator);

    const auto edit = edits();
    editOn(m_date, &DateFields::sourcePicked, this, &DateRule::source, edit);
    editOn(m_date, &DateFields::formatChanged, this, &DateRule::format, edit);
    editOn(m_date, &DateFields::fallbackChanged, this, &DateRule::fallback, edit);
    m_placement->editInto<DateRule>(this, edit);
    refresh();
}

void DateEditor::refresh()
{
    const DateRule& r = rule();
    m_date->show(r.source, r.format, r.fallback);
    m_placement->show(r.placement, r.index);
    m_separator->show(r.separator, r.placement);
}

} // namespace Relabo
