#pragma once

#include <QTemporaryDir>

namespace CatchApp {

// The settings, data, state, cache and Downloads folders of a self-test run:
// fresh ones of its own, removed when the run ends, so the checks never read
// or change the user's settings, leave folders in the user's home or write
// into the user's Downloads. Made first thing in main, before any thread
// starts and before anything asks where those folders are: it points the
// XDG variables of this process at its own folders.
class SelfTestHome {
public:
    SelfTestHome();
    ~SelfTestHome();
    SelfTestHome(const SelfTestHome&) = delete;
    SelfTestHome& operator=(const SelfTestHome&) = delete;

    // False when no folder of its own could be made; the run must not go on.
    bool isValid() const { return m_ready; }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    bool m_ready = false;
};

} // namespace CatchApp
