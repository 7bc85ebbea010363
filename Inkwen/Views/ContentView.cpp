/*
 * Builds the editor's whole surface and passes dropped pictures on to the editor. The constructor
 * nests the tool strip and the canvas pane in a column beside the sidebar, with smaller least
 * sizes when embedded. The drop methods only relay: takes decides, setDropTargeted passes the
 * hover state on and receive hands the data over. Each of them checks the guarded editor pointer
 * first, so a view that outlives its editor refuses drops.
 */
#include "Inkwen/Views/ContentView.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Views/CanvasPane.h"
#include "Inkwen/Views/DragRow.h"
#include "Inkwen/Views/Sidebar.h"
#include "Inkwen/Views/ToolStrip.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QVBoxLayout>

namespace Inkwen {

ContentView::ContentView(Editor* editor, bool embedded, Platform::Clipboard* clipboard, QWidget* parent,
                         ToolKit::FrostContext context)
    : ToolKit::DropTargetView(parent), m_editor(editor), m_embedded(embedded)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* root = new ToolKit::FrostRoot(ToolKit::FrostRoot::Kind::window, context, this);
    outer->addWidget(root);

    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    const int gap = int(ToolKit::Frost::gap());
    row->setContentsMargins(gap, embedded ? gap : 2, gap, gap);
    row->setSpacing(gap);
    auto* column = new QVBoxLayout;
    column->setSpacing(gap);
    m_strip = new ToolStrip(editor);
    m_pane = new CanvasPane(editor, clipboard);
    column->addWidget(m_strip);
    // The stretch of 1 gives the pane the height left over, while the strip keeps its own.
    column->addWidget(m_pane, 1);
    auto* columnHolder = new QWidget;
    columnHolder->setLayout(column);
    column->setContentsMargins(0, 0, 0, 0);
    columnHolder->setMinimumWidth(embedded ? 330 : 540);
    m_sidebar = new Sidebar(editor, embedded, clipboard);
    // Only the column has a stretch, so a wider window widens the canvas and not the sidebar.
    row->addWidget(columnHolder, 1);
    row->addWidget(m_sidebar);
    root->setContent(inner);

    setMinimumSize(leastSize(embedded));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize ContentView::leastSize(bool embedded) { return embedded ? QSize(660, 480) : QSize(900, 572); }

bool ContentView::takes(const QDropEvent& event) const
{
    // The editor's own picture on its way out is never taken back in.
    if (!m_editor || qobject_cast<DragRow*>(event.source()) || !event.mimeData())
        return false;
    return m_editor->acceptsDrop(*event.mimeData());
}

void ContentView::setDropTargeted(bool targeted)
{
    if (m_editor)
        m_editor->setDropTargeted(targeted);
}

bool ContentView::receive(const QMimeData& data) { return m_editor && m_editor->drop(data); }

} // namespace Inkwen
