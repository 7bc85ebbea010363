/*
 * Offers a menu of placements and a number field for the index, and reports picks by signal
 * without storing them. The owner has to answer with show(), which sets both controls, the unit
 * word and the visibility of the After row.
 */
#include "Relabo/Editors/PlacementPicker.h"

#include "Relabo/Editors/Row.h"
#include "Relabo/Editors/Titles.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostNumberField.h"

#include <QVBoxLayout>

namespace Relabo {

// With an empty list value(0) yields a default-constructed Placement, where at(0) would be out of
// range.
PlacementPicker::PlacementPicker(const QList<Placement>& options, QWidget* parent)
    : QWidget(parent)
    , m_where(new ToolKit::FrostMenu(Titles::options(options), static_cast<int>(options.value(0))))
    , m_after(new ToolKit::FrostNumberField(0, 0, largestIndex, unit(0), 64))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new Row(QStringLiteral("Where"), m_where, false));
    m_afterRow = new Row(QStringLiteral("After"), m_after, false);
    layout->addWidget(m_afterRow);
    connect(m_where, &ToolKit::FrostMenu::selectionChanged, this,
            [this](const QVariant& value) { emit placementPicked(static_cast<Placement>(value.toInt())); });
    connect(m_after, &ToolKit::FrostNumberField::valueChanged, this, &PlacementPicker::indexChanged);
}

QString PlacementPicker::unit(qint64 index)
{
    return index == 1 ? QStringLiteral("character") : QStringLiteral("characters");
}

void PlacementPicker::show(Placement placement, qint64 index)
{
    m_where->setSelection(static_cast<int>(placement));
    m_after->setValue(index);
    if (m_after->unitLabel())
        m_after->unitLabel()->setText(unit(index));
    // For example, position with index 3 shows the row with "characters", while prefix with index
    // 1 sets "character" but leaves the row hidden.
    m_afterRow->setVisible(placement == Placement::position);
}

} // namespace Relabo
