#pragma once

#include "Relabo/Editors/KindEditor.h"
#include "Relabo/Rules/RulePayloads.h"

namespace ToolKit {
class FrostChip;
}

namespace Relabo {

class TextField;

// Find and replace: the two texts, and chips for reading Find as a pattern,
// matching capitals exactly and looking in the extension too.
class ReplaceEditor : public KindEditor<ReplaceRule> {
public:
    explicit ReplaceEditor(Write write, QWidget* parent = nullptr);

    TextField* findField() const { return m_find; }
    TextField* withField() const { return m_with; }
    ToolKit::FrostChip* regexChip() const { return m_regex; }
    ToolKit::FrostChip* capitalsChip() const { return m_capitals; }
    ToolKit::FrostChip* extensionChip() const { return m_extension; }

protected:
    void refresh() override;

private:
    TextField* m_find;
    TextField* m_with;
    ToolKit::FrostChip* m_regex;
    ToolKit::FrostChip* m_capitals;
    ToolKit::FrostChip* m_extension;
};

} // namespace Relabo
