#include "WindowManager.h"

#include "Desktop.h"
#include "EventWait.h"

namespace TestSupport {

WindowManager::~WindowManager()
{
    stop();
}

bool WindowManager::ensure()
{
    Desktop desktop;
    if (!desktop.isUsable())
        return false;
    if (desktop.windowManagerRuns())
        return true;
    m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_process.waitForStarted() || !waitFor([&] { return desktop.windowManagerRuns(); }))
        return false;
    // The manager says it runs a moment before it takes map requests (one
    // that comes while it starts is lost): it runs once it has taken in a
    // window of ours, asked for again each second until it has.
    const xcb_window_t probe = desktop.mapProbe();
    bool managed = false;
    for (int ask = 0; ask < 30 && !managed; ++ask) {
        if (ask > 0)
            desktop.map(probe);
        managed = waitFor([&] { return desktop.manages(probe); }, 1000);
    }
    desktop.destroy(probe);
    return managed && waitFor([&] { return !desktop.manages(probe); });
}

void WindowManager::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

} // namespace TestSupport
