#pragma once

#include "Relabo/Editors/KindEditor.h"
#include "Relabo/Editors/SeparatorRow.h"
#include "Relabo/Rules/RulePayloads.h"

namespace Relabo {

class DateFields;
class PlacementPicker;

// One of the file's dates in a chosen format, placed like a counter.
class DateEditor : public KindEditor<DateRule> {
public:
    explicit DateEditor(Write write, QWidget* parent = nullptr);

    DateFields* dateFields() const { return m_date; }
    PlacementPicker* placement() const { return m_placement; }
    SeparatorRow* separatorRow() const { return m_separator; }

protected:
    void refresh() override;

private:
    DateFields* m_date;
    PlacementPicker* m_placement;
    SeparatorRow* m_separator;
};

} // namespace Relabo
