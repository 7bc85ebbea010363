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
    // The manager says it runs a moment before it takes map requests.
    pump(1000);
    return true;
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
