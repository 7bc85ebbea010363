#include "Photrel/Embedding/EmbeddedViews.h"

#include <QApplication>

namespace Photrel {

void EmbeddedViews::add(QWidget* view)
{
    m_refs.removeIf([](const QPointer<QWidget>& ref) { return ref.isNull(); });
    m_refs.append(view);
}

QList<QWidget*> EmbeddedViews::views() const
{
    QList<QWidget*> live;
    for (const auto& ref : m_refs)
        if (ref)
            live.append(ref);
    return live;
}

QWidget* EmbeddedViews::hostWindow() const
{
    QList<QWidget*> windows;
    for (QWidget* view : views()) {
        // A pane that is not inside a window is its own top level.
        QWidget* window = view->window();
        if (window && window != view)
            windows.append(window);
    }
    for (QWidget* window : windows)
        if (window->isActiveWindow())
            return window;
    return windows.isEmpty() ? nullptr : windows.first();
}

} // namespace Photrel
