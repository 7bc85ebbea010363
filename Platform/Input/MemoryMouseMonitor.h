#pragma once

#include "Platform/Input/MouseMonitor.h"

namespace Platform {

// A mouse monitor that tests drive by hand: send() is an event as the desktop
// would deliver it, and refuse() makes the next install fail.
class MemoryMouseMonitor : public MouseMonitor {
public:
    bool install(Handler handler) override;
    void remove() override;
    bool isInstalled() const override { return static_cast<bool>(m_handler); }
    QString unavailableReason() const override { return m_reason; }

    // Delivers the event when installed; false when nobody listens.
    bool send(Event event);
    // Installs fail from now on, with this reason (empty: they work again).
    void refuse(const QString& reason) { m_reason = reason; }
    // How many times the monitor was installed.
    int installs() const { return m_installs; }

private:
    Handler m_handler;
    QString m_reason;
    int m_installs = 0;
};

} // namespace Platform
