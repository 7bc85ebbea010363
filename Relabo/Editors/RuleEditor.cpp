/*
 * Builds the editor that fits the alternative a Rule::Kind holds and keeps it from then on. The
 * type is chosen once, in std::visit; afterwards m_show remembers it, so setKind() can pass new
 * settings on without knowing the editor's type. Edits travel the other way, wrapped into a
 * Rule::Kind before they reach write.
 */
#include "Relabo/Editors/RuleEditor.h"

#include "Relabo/Editors/AddEditor.h"
#include "Relabo/Editors/CaseEditor.h"
#include "Relabo/Editors/DateEditor.h"
#include "Relabo/Editors/ExtensionEditor.h"
#include "Relabo/Editors/NumberEditor.h"
#include "Relabo/Editors/RemoveEditor.h"
#include "Relabo/Editors/ReplaceEditor.h"
#include "Relabo/Editors/TemplateEditor.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QVBoxLayout>

namespace Relabo {
namespace {

// Has no body, so an alternative of Rule::Kind without a line below stops the build: std::visit
// compiles the lambda for each one.
template <typename Settings>
struct EditorOf;
template <> struct EditorOf<ReplaceRule> { using type = ReplaceEditor; };
template <> struct EditorOf<AddRule> { using type = AddEditor; };
template <> struct EditorOf<RemoveRule> { using type = RemoveEditor; };
template <> struct EditorOf<NumberRule> { using type = NumberEditor; };
template <> struct EditorOf<DateRule> { using type = DateEditor; };
template <> struct EditorOf<CaseRule> { using type = CaseEditor; };
template <> struct EditorOf<ExtensionRule> { using type = ExtensionEditor; };
template <> struct EditorOf<TemplateRule> { using type = TemplateEditor; };

} // namespace

RuleEditor::RuleEditor(const Rule::Kind& kind, Write write, QWidget* parent)
    : FrostWell(ToolKit::Frost::controlRadius(), parent)
    , m_case(kind.index())
{
    contentLayout()->setContentsMargins(padding, padding, padding, padding);
    contentLayout()->setSpacing(8);
    std::visit(
        [&](const auto& settings) {
            using Settings = std::decay_t<decltype(settings)>;
            using Editor = typename EditorOf<Settings>::type;
            // write is copied into the callback because the editor keeps it after this
            // constructor's parameter is gone.
            auto* editor = new Editor([write](const Settings& next) { write(Rule::Kind(next)); });
            editor->setRule(settings);
            m_editor = editor;
            m_show = [editor](const Rule::Kind& next) {
                if (const auto* same = std::get_if<Settings>(&next))
                    editor->setRule(*same);
            };
        },
        kind);
    contentLayout()->addWidget(m_editor);
}

void RuleEditor::setKind(const Rule::Kind& kind)
{
    // A kind of another case is ignored; showing it takes a new RuleEditor.
    if (kind.index() == m_case)
        m_show(kind);
}

} // namespace Relabo
