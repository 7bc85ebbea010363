#pragma once

#include "ToolKit/Design/Frost/FrostContext.h"

#include <QPointer>
#include <QWidget>

namespace Platform {
class Clipboard;
}

namespace ToolKit {
struct DropRouting;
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
class ContentView : public QWidget {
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
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool takes(const QDropEvent& event) const;
    ToolKit::DropRouting routing();

    QPointer<Editor> m_editor;
    bool m_embedded;
    ToolStrip* m_strip;
    CanvasPane* m_pane;
    Sidebar* m_sidebar;
};

} // namespace Inkwen
