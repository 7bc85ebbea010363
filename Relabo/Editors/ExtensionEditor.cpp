/*
 * Shows an ExtensionRule as a mode menu, a field for the new extension and a hint, and turns edits
 * into changed settings. Both controls go through change(), which stores the new rule, calls
 * refresh() and then hands the rule on. refresh() alone decides what is visible.
 */
#include "Relabo/Editors/ExtensionEditor.h"

#include "Relabo/Editors/Row.h"
#include "Relabo/Editors/TextField.h"
#include "Relabo/Editors/Titles.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Messages/FrostCallout.h"

namespace Relabo {

ExtensionEditor::ExtensionEditor(Write write, QWidget* parent)
    : KindEditor(std::move(write), parent)
    , m_mode(new ToolKit::FrostMenu(Titles::options<ExtensionMode>(), 0))
    , m_replacement(new TextField(QStringLiteral("jpg"), [this](const QString& text) {
        // The inner lambda may hold text by reference because change() runs it before returning.
        change([&](ExtensionRule& r) { r.replacement = text; });
    }))
    , m_hint(new ToolKit::FrostHint(QStringLiteral("Renames only; the file stays what it is"),
                                    QStringLiteral("This changes what the file is called, not what kind of file it is.")))
{
    m_replacement->setFixedWidth(96);
    stack()->addWidget(new Row(QStringLiteral("Extension"), m_mode, false));
    m_newRow = new Row(QStringLiteral("New"), m_replacement, false);
    stack()->addWidget(m_newRow);
    stack()->addWidget(m_hint);
    connect(m_mode, &ToolKit::FrostMenu::selectionChanged, this, [this](const QVariant& value) {
        change([&](ExtensionRule& r) { r.mode = static_cast<ExtensionMode>(value.toInt()); });
    });
    refresh();
}

void ExtensionEditor::refresh()
{
    m_mode->setSelection(static_cast<int>(rule().mode));
    m_replacement->show(rule().replacement);
    // In the other modes the replacement stays in the rule, so it reappears when replace is picked
    // again.
    const bool replacing = rule().mode == ExtensionMode::replace;
    m_newRow->setVisible(replacing);
    m_hint->setVisible(replacing);
}

} // namespace Relabo
