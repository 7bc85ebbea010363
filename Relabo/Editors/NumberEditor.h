#pragma once

#include "Relabo/Editors/KindEditor.h"
#include "Relabo/Rules/RulePayloads.h"

namespace Relabo {

class CountingFields;
class PlacementPicker;
class Row;
class TextField;

// A counter placed before, after, inside or instead of the name.
class NumberEditor : public KindEditor<NumberRule> {
public:
    explicit NumberEditor(Write write, QWidget* parent = nullptr);

    CountingFields* counting() const { return m_counting; }
    PlacementPicker* placement() const { return m_placement; }
    Row* separatorRow() const { return m_separatorRow; }
    TextField* separatorField() const { return m_separator; }

protected:
    void refresh() override;

private:
    CountingFields* m_counting;
    PlacementPicker* m_placement;
    TextField* m_separator;
    Row* m_separatorRow;
};

} // namespace Relabo
