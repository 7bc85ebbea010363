#pragma once

#include "Relabo/Editors/KindEditor.h"
#include "Relabo/Rules/RulePayloads.h"

namespace Relabo {

class PlacementPicker;
class TextField;

// Adds a text before, after or inside the name.
class AddEditor : public KindEditor<AddRule> {
public:
    explicit AddEditor(Write write, QWidget* parent = nullptr);

    TextField* textField() const { return m_text; }
    PlacementPicker* placement() const { return m_placement; }

protected:
    void refresh() override;

private:
    TextField* m_text;
    PlacementPicker* m_placement;
};

} // namespace Relabo
