#pragma once

#include "Inkwen/Model/EditorTool.h"
#include "ToolKit/Design/Controls/FrostMenu.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QFrame;

namespace ToolKit {
class FrostCard;
class FrostIconButton;
class FrostIconToggle;
} // namespace ToolKit

namespace Inkwen {

class Editor;

// The row of tools above the canvas, in their five groups, with undo and redo
// at its far end. Disabled while no picture is open. Where the row is too
// narrow for every tool, the last ones move into a "More tools" menu at the
// end of the row, so no button is ever squeezed.
class ToolStrip : public QWidget {
    Q_OBJECT
public:
    explicit ToolStrip(Editor* editor, QWidget* parent = nullptr);

    ToolKit::FrostIconToggle* toggle(EditorTool tool) const { return m_toggles.value(tool); }
    ToolKit::FrostIconButton* undoButton() const { return m_undo; }
    ToolKit::FrostIconButton* redoButton() const { return m_redo; }
    // The button of the menu with the tools that do not fit; hidden while all fit.
    ToolKit::FrostIconToggle* moreButton() const { return m_more; }
    // The tools in the menu, in the strip's order.
    QList<EditorTool> overflow() const;
    // The open menu of tools, if any.
    ToolKit::FrostMenuPopover* moreMenu() const { return m_menu; }
    // "Select: Select, move and resize marks (V)".
    static QString helpText(EditorTool tool);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // The width the row needs with the first `shown` tools on it.
    int widthFor(qsizetype shown) const;
    void fit(int width);
    void openMore();

    QPointer<Editor> m_editor;
    ToolKit::FrostCard* m_card;
    QList<EditorTool> m_order;
    QHash<EditorTool, ToolKit::FrostIconToggle*> m_toggles;
    // The divider before each group but the first, keyed by the group's first tool.
    QHash<EditorTool, QFrame*> m_dividers;
    ToolKit::FrostIconToggle* m_more;
    ToolKit::FrostIconButton* m_undo;
    ToolKit::FrostIconButton* m_redo;
    QPointer<ToolKit::FrostMenuPopover> m_menu;
    qsizetype m_shown;
};

} // namespace Inkwen
