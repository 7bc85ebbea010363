#include "Relabo/Editors/DateEditor.h"

#include "Relabo/Editors/DateFields.h"
#include "Relabo/Editors/PlacementPicker.h"
#include "Relabo/Editors/Row.h"
#include "Relabo/Editors/TextField.h"

namespace Relabo {

DateEditor::DateEditor(Write write, QWidget* parent)
    : KindEditor(std::move(write), parent)
    , m_date(new DateFields)
    , m_placement(
          new PlacementPicker({Placement::prefix, Placement::suffix, Placement::position, Placement::replace}))
    , m_separator(new TextField(QStringLiteral("None"), [this](const QString& text) {
        change([&](DateRule& r) { r.separator = text; });
    }))
{
    m_separator->setFixedWidth(70);
    m_separatorRow = new Row(QStringLiteral("Separator"), m_separator, false);
    stack()->addWidget(m_date);
    stack()->addWidget(m_placement);
    stack()->addWidget(m_separatorRow);

    connect(m_date, &DateFields::sourcePicked, this,
            [this](DateSource s) { change([&](DateRule& r) { r.source = s; }); });
    connect(m_date, &DateFields::formatChanged, this,
            [this](const QString& f) { change([&](DateRule& r) { r.format = f; }); });
    connect(m_date, &DateFields::fallbackChanged, this,
            [this](bool on) { change([&](DateRule& r) { r.fallback = on; }); });
    connect(m_placement, &PlacementPicker::placementPicked, this,
            [this](Placement p) { change([&](DateRule& r) { r.placement = p; }); });
    connect(m_placement, &PlacementPicker::indexChanged, this,
            [this](qint64 v) { change([&](DateRule& r) { r.index = v; }); });
    refresh();
}

void DateEditor::refresh()
{
    const DateRule& r = rule();
    m_date->show(r.source, r.format, r.fallback);
    m_placement->show(r.placement, r.index);
    m_separator->show(r.separator);
    m_separatorRow->setVisible(r.placement == Placement::prefix || r.placement == Placement::suffix);
}

} // namespace Relabo
