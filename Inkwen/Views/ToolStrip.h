#pragma once

#include "Inkwen/Model/EditorTool.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace ToolKit {
class FrostIconButton;
class FrostIconToggle;
} // namespace ToolKit

namespace Inkwen {

class Editor;

// The row of tools above the canvas, in their five groups, with undo and redo
// at its far end. Disabled while no picture is open.
class ToolStrip : public QWidget {
    Q_OBJECT
public:
    explicit ToolStrip(Editor* editor, QWidget* parent = nullptr);

    ToolKit::FrostIconToggle* toggle(EditorTool tool) const { return m_toggles.value(tool); }
    ToolKit::FrostIconButton* undoButton() const { return m_undo; }
    ToolKit::FrostIconButton* redoButton() const { return m_redo; }
    // "Select: Select, move and resize marks (V)".
    static QString helpText(EditorTool tool);

private:
    void refresh();

    QPointer<Editor> m_editor;
    QHash<EditorTool, ToolKit::FrostIconToggle*> m_toggles;
    ToolKit::FrostIconButton* m_undo;
    ToolKit::FrostIconButton* m_redo;
};

} // namespace Inkwen
