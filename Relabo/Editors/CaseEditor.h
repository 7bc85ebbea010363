#pragma once

#include "Relabo/Editors/KindEditor.h"
#include "Relabo/Rules/RulePayloads.h"

namespace ToolKit {
class FrostMenu;
}

namespace Relabo {

// Changes the capitals of the name (the extension is left alone).
class CaseEditor : public KindEditor<CaseRule> {
public:
    explicit CaseEditor(Write write, QWidget* parent = nullptr);

    ToolKit::FrostMenu* modeMenu() const { return m_mode; }

protected:
    void refresh() override;

private:
    ToolKit::FrostMenu* m_mode;
};

} // namespace Relabo
