#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace Photrel {

// The converter's panes in hosts' windows, held weakly (a host's pane is
// never kept alive here), so panels opened from a pane can attach to the
// host's window.
class EmbeddedViews {
public:
    // Drops the panes that are gone, then adds this one at the end.
    void add(QWidget* view);
    // The live panes, in the order they were added.
    QList<QWidget*> views() const;
    // The window panels attach to: of the live panes' windows, in order, the
    // active one, else the first; none when no pane is in a window.
    QWidget* hostWindow() const;

private:
    QList<QPointer<QWidget>> m_refs;
};

} // namespace Photrel
