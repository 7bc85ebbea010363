#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace Inkwen {

// The editor views handed to hosts, held weakly, so the key monitor can
// serve the windows they sit in.
class EmbeddedViews {
public:
    // Keeps the view; views that have gone since are dropped first, so the
    // list never holds more than the views alive and the newest.
    void add(QWidget* view)
    {
        m_views.removeIf([](const QPointer<QWidget>& kept) { return kept.isNull(); });
        m_views.append(view);
    }
    bool contains(const QWidget* window) const
    {
        for (const auto& view : m_views)
            if (view && window && view->window() == window)
                return true;
        return false;
    }
    // How many entries are kept, gone views included until the next add.
    qsizetype size() const { return m_views.size(); }

private:
    QList<QPointer<QWidget>> m_views;
};

} // namespace Inkwen
