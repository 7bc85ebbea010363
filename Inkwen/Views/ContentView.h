#pragma once

#include "ToolKit/Design/Frost/FrostContext.h"
#include "ToolKit/Drops/DropTargetView.h"

#include <QPointer>

namespace Platform {
class Clipboard;
}

namespace Inkwen {

class CanvasPane;
class Editor;
class Sidebar;
class ToolStrip;

// The editor's whole window content: the tool strip above the canvas pane,
// the sidebar beside them, on the design system's root. The whole of it takes
// dropped picture files and pictures. The same view fills the editor's own
// window and, embedded, a host's pane.
class ContentView : public ToolKit::DropTargetView {
    Q_OBJECT
public:
    // The context says how the design system draws it (flat for pictures).
    ContentView(Editor* editor, bool embedded, Platform::Clipboard* clipboard = nullptr, QWidget* parent = nullptr,
                ToolKit::FrostContext context = {});

    bool embedded() const { return m_embedded; }
    ToolStrip* toolStrip() const { return m_strip; }
    CanvasPane* canvasPane() const { return m_pane; }
    Sidebar* sidebar() const { return m_sidebar; }
    static QSize leastSize(bool embedded);

protected:
    bool takes(const QDropEvent& event) const override;
    void setDropTargeted(bool targeted) override;
    bool receive(const QMimeData& data) override;

private:
    QPointer<Editor> m_editor;
    bool m_embedded;
    ToolStrip* m_strip;
    CanvasPane* m_pane;
    Sidebar* m_sidebar;
};

} // namespace Inkwen
