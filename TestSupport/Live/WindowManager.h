#pragma once

// A window manager on the test's X server: openbox, started unless one
// already runs there. The one this object started ends with it.
#include <QProcess>

namespace TestSupport {

class WindowManager {
public:
    WindowManager() = default;
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether a window manager runs, starting openbox when none does.
    [[nodiscard]] bool ensure();
    // Ends the window manager this object started, if any.
    void stop();

private:
    QProcess m_process;
};

} // namespace TestSupport
