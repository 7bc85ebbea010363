#pragma once

#include "Relabo/Editors/KindEditor.h"
#include "Relabo/Rules/RulePayloads.h"

namespace ToolKit {
class FrostMenu;
class FrostNumberField;
} // namespace ToolKit

namespace Relabo {

class Row;

// Cuts characters from the start, the end or a range of the name.
class RemoveEditor : public KindEditor<RemoveRule> {
public:
    explicit RemoveEditor(Write write, QWidget* parent = nullptr);

    ToolKit::FrostMenu* modeMenu() const { return m_mode; }
    Row* fromRow() const { return m_fromRow; }
    ToolKit::FrostNumberField* fromField() const { return m_from; }
    ToolKit::FrostNumberField* countField() const { return m_count; }

protected:
    void refresh() override;

private:
    ToolKit::FrostMenu* m_mode;
    ToolKit::FrostNumberField* m_from;
    ToolKit::FrostNumberField* m_count;
    Row* m_fromRow;
};

} // namespace Relabo
