#pragma once

#include "Relabo/Editors/KindEditor.h"
#include "Relabo/Rules/RulePayloads.h"

namespace Relabo {

class DateFields;
class PlacementPicker;
class Row;
class TextField;

// One of the file's dates in a chosen format, placed like a counter.
class DateEditor : public KindEditor<DateRule> {
public:
    explicit DateEditor(Write write, QWidget* parent = nullptr);

    DateFields* dateFields() const { return m_date; }
    PlacementPicker* placement() const { return m_placement; }
    Row* separatorRow() const { return m_separatorRow; }

protected:
    void refresh() override;

private:
    DateFields* m_date;
    PlacementPicker* m_placement;
    TextField* m_separator;
    Row* m_separatorRow;
};

} // namespace Relabo
