#pragma once

#include "Platform/Time/DisplayLink.h"

namespace Platform {

// A display link that a test steps by hand: tick() is one screen refresh.
class ManualDisplayLink : public DisplayLink {
    Q_OBJECT
public:
    using DisplayLink::DisplayLink;

    void start(std::function<void()> frame) override;
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }

    // One refresh: calls the frame action when running. Returns whether it ran.
    bool tick();
    // How many times the link was started from a stop.
    int starts() const { return m_starts; }

private:
    std::function<void()> m_frame;
    bool m_running = false;
    int m_starts = 0;
};

} // namespace Platform
