/*
 * A Row around a narrow text field, shown or hidden according to the placement.
 */
#include "Relabo/Editors/SeparatorRow.h"

#include "Relabo/Editors/TextField.h"

namespace Relabo {
namespace {

TextField* separatorInput(std::function<void(const QString&)> edited)
{
    auto* field = new TextField(QStringLiteral("None"), std::move(edited));
    field->setFixedWidth(70);
    return field;
}

} // namespace

// The field is built while the Row base is constructed, so content() already returns it and the
// cast back to its real type holds.
SeparatorRow::SeparatorRow(std::function<void(const QString&)> edited, QWidget* parent)
    : Row(QStringLiteral("Separator"), separatorInput(std::move(edited)), false, parent)
    , m_field(static_cast<TextField*>(content()))
{
}

void SeparatorRow::show(const QString& separator, Placement placement)
{
    m_field->show(separator);
    setVisible(placement == Placement::prefix || placement == Placement::suffix);
}

} // namespace Relabo
