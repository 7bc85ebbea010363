/*
 * Declares the editor of an ExtensionRule; the accessors hand out its inner widgets, which stay
 * owned by their Qt parents.
 */
#pragma once

#include "Relabo/Editors/KindEditor.h"
#include "Relabo/Rules/RulePayloads.h"

namespace ToolKit {
class FrostHint;
class FrostMenu;
} // namespace ToolKit

namespace Relabo {

class Row;
class TextField;

// Keeps, changes the capitals of, replaces or removes the extension.
class ExtensionEditor : public KindEditor<ExtensionRule> {
public:
    explicit ExtensionEditor(Write write, QWidget* parent = nullptr);

    ToolKit::FrostMenu* modeMenu() const { return m_mode; }
    Row* newRow() const { return m_newRow; }
    TextField* replacementField() const { return m_replacement; }
    ToolKit::FrostHint* hint() const { return m_hint; }

protected:
    void refresh() override;

private:
    ToolKit::FrostMenu* m_mode;
    TextField* m_replacement;
    // Made in the constructor's body rather than its initialiser list, so it points to no row
    // until then; refresh() needs it set.
    Row* m_newRow;
    ToolKit::FrostHint* m_hint;
};

} // namespace Relabo
