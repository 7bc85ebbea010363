#pragma once

#include "Relabo/Rules/Rule.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"

#include <functional>

namespace Relabo {

// A rule's settings area: the editor of the rule's kind on a recessed well.
// Writes come back as the same kind with the new settings; the kind's case
// never changes here.
class RuleEditor : public ToolKit::FrostWell {
    Q_OBJECT
public:
    using Write = std::function<void(const Rule::Kind&)>;

    RuleEditor(const Rule::Kind& kind, Write write, QWidget* parent = nullptr);

    static constexpr int padding = 10;

    // Shows new settings of the same kind.
    void setKind(const Rule::Kind& kind);
    // The editor of the kind (ReplaceEditor, ..., TemplateEditor).
    QWidget* editor() const { return m_editor; }
    template <typename Editor>
    Editor* editorAs() const
    {
        return dynamic_cast<Editor*>(m_editor);
    }

private:
    std::size_t m_case;
    QWidget* m_editor = nullptr;
    std::function<void(const Rule::Kind&)> m_show;
};

} // namespace Relabo
