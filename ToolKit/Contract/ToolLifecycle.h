#pragma once

namespace ToolKit {

// The lifecycle every tool keeps: made, started once, stopped for good.
// Before the first start and after a stop the tool does nothing.
class ToolLifecycle {
public:
    // True only for the first start of a tool that was never stopped.
    bool start()
    {
        if (m_started || m_stopped)
            return false;
        m_started = true;
        return true;
    }
    // True only when a running tool stops; a second stop does nothing.
    bool stop()
    {
        if (!isRunning())
            return false;
        m_stopped = true;
        return true;
    }
    bool isRunning() const { return m_started && !m_stopped; }

private:
    bool m_started = false;
    bool m_stopped = false;
};

} // namespace ToolKit
