/*
 * Declares the editor of a NumberRule and gives access to its three parts.
 */
#pragma once

#include "Relabo/Editors/KindEditor.h"
#include "Relabo/Editors/SeparatorRow.h"
#include "Relabo/Rules/RulePayloads.h"

namespace Relabo {

class CountingFields;
class PlacementPicker;
class TextField;

// A counter placed before, after, inside or instead of the name.
class NumberEditor : public KindEditor<NumberRule> {
public:
    explicit NumberEditor(Write write, QWidget* parent = nullptr);

    CountingFields* counting() const { return m_counting; }
    PlacementPicker* placement() const { return m_placement; }
    SeparatorRow* separatorRow() const { return m_separator; }
    // Reaches through the row to its field, which needs SeparatorRow's full definition here; the
    // other two parts get by with forward declarations.
    TextField* separatorField() const { return m_separator->field(); }

protected:
    void refresh() override;

private:
    CountingFields* m_counting;
    PlacementPicker* m_placement;
    SeparatorRow* m_separator;
};

} // namespace Relabo
