#include "Inkwen/Views/ToolStrip.h"

#include "Inkwen/Editor/Editor.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Keys/KeyText.h"

#include <QFrame>
#include <QHBoxLayout>

namespace Inkwen {

QString ToolStrip::helpText(EditorTool tool)
{
    return EditorTools::label(tool) + QStringLiteral(": ") + EditorTools::help(tool) + QStringLiteral(" (") +
           EditorTools::key(tool) + u')';
}

ToolStrip::ToolStrip(Editor* editor, QWidget* parent) : QWidget(parent), m_editor(editor)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ToolKit::FrostCard(10, ToolKit::Frost::cardRadius(), this);
    outer->addWidget(card);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    card->contentLayout()->addLayout(row);
    bool first = true;
    for (const auto& group : EditorTools::groups()) {
        if (!first) {
            auto* divider = new QFrame;
            divider->setFixedSize(int(ToolKit::Frost::borderWidth()) + 8, 18);
            divider->setStyleSheet(QStringLiteral("border-left: %1px solid %2; margin-left: 4px; margin-right: 4px;")
                                       .arg(ToolKit::Frost::borderWidth())
                                       .arg(ToolKit::Frost::border().name(QColor::HexArgb)));
            row->addWidget(divider);
        }
        first = false;
        for (EditorTool tool : group) {
            auto* toggle = new ToolKit::FrostIconToggle(EditorTools::symbol(tool), helpText(tool), false);
            toggle->setAccessibleName(EditorTools::label(tool));
            connect(toggle, &ToolKit::FrostIconToggle::toggled, this, [this, tool](bool) {
                if (m_editor)
                    m_editor->pick(tool);
                refresh();
            });
            m_toggles.insert(tool, toggle);
            row->addWidget(toggle);
        }
    }
    row->addStretch(1);
    m_undo = new ToolKit::FrostIconButton(QStringLiteral("arrow.uturn.backward"),
                                          ToolKit::KeyText::help(QStringLiteral("Undo"), QStringLiteral("⌘Z")));
    m_redo = new ToolKit::FrostIconButton(QStringLiteral("arrow.uturn.forward"),
                                          ToolKit::KeyText::help(QStringLiteral("Redo"), QStringLiteral("⇧⌘Z")));
    connect(m_undo, &ToolKit::FrostIconButton::clicked, this, [this] {
        if (m_editor)
            m_editor->undo();
    });
    connect(m_redo, &ToolKit::FrostIconButton::clicked, this, [this] {
        if (m_editor)
            m_editor->redo();
    });
    row->addWidget(m_undo);
    row->addWidget(m_redo);
    if (m_editor)
        connect(m_editor, &Editor::changed, this, &ToolStrip::refresh);
    refresh();
}

void ToolStrip::refresh()
{
    const bool open = m_editor && m_editor->document();
    for (auto it = m_toggles.begin(); it != m_toggles.end(); ++it) {
        it.value()->setOn(m_editor && m_editor->tool() == it.key());
        it.value()->setEnabled(open);
    }
    m_undo->setEnabled(open && m_editor->canUndo());
    m_redo->setEnabled(open && m_editor->canRedo());
}

} // namespace Inkwen
