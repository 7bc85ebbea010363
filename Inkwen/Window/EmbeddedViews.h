#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace Inkwen {

// The editor views handed to hosts, held weakly, so the key monitor can
// serve the windows they sit in.
class EmbeddedViews {
public:
    void add(QWidget* view) { m_views.append(view); }
    bool contains(const QWidget* window) const
    {
        for (const auto& view : m_views)
            if (view && window && view->window() == window)
                return true;
        return false;
    }

private:
    QList<QPointer<QWidget>> m_views;
};

} // namespace Inkwen
