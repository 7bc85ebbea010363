#pragma once

#include "Platform/Input/MouseMonitor.h"
#include "Platform/X11/DragWatcher.h"

#include <QObject>
#include <memory>

namespace Platform::X11 {

// The global monitor on X11: the drag watcher's raw button and motion events
// over every program. When the dragged files arrive after the last motion
// (the pointer held still), that counts as a drag step too, so a drag is
// spotted without waiting for the pointer to move again.
class X11MouseMonitor : public QObject, public MouseMonitor {
    Q_OBJECT
public:
    explicit X11MouseMonitor(std::shared_ptr<DragWatcher> watcher, QObject* parent = nullptr);
    ~X11MouseMonitor() override;

    bool install(Handler handler) override;
    void remove() override;
    bool isInstalled() const override { return static_cast<bool>(m_handler); }
    QString unavailableReason() const override;

private:
    void deliver(Event event);

    std::shared_ptr<DragWatcher> m_watcher;
    Handler m_handler;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace Platform::X11
