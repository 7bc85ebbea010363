#pragma once

#include "CatchApp/Shell/CommandLine.h"
#include "CatchApp/Shell/MainMenu.h"
#include "CatchApp/Shell/NoteTeller.h"
#include "CatchApp/Shell/QuitKey.h"
#include "CatchApp/Shell/QuitSignals.h"
#include "CatchApp/Shell/StatusMenu.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <memory>

namespace Platform {
class LooseThreads;
class SingleInstance;
}
namespace ToolKit {
class DefaultsStore;
}
namespace Catch {
class NotchCatcher;
}

namespace CatchApp {

class Rack;
class Window;

// The ordinary launch: wires the host services the tools call, shows the
// tray item and its menu, turns termination signals into an orderly quit,
// starts the catcher with the tool registry as its provider, and opens the
// first window. Owns the registry, the catcher and the shell's windows.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(CommandLine line, QObject* parent = nullptr);
    ~AppDelegate() override;

    void launch();

    Rack& rack();
    Catch::NotchCatcher& catcher();

    void openSettings();
    void openWelcome();
    // The ordinary quit: live tools may refuse it. It ends the event loops;
    // terminate() then stops the catcher and the tools.
    void quit();
    // Stops the catcher and every live tool; once. The entry point calls it
    // when the event loop has returned (the destructor does too).
    void terminate();
    void rebuildStatusMenu();
    StatusMenu::State statusState() const;

    // The shell's two windows, once made (tests look inside them).
    Window* settingsWindow() const { return m_settings.get(); }
    Window* welcomeWindow() const { return m_welcome.get(); }

    void toggleCatching();
    void pause();
    void resume();
    static void emailSupport();

private:
    void makeStatusItem();
    void forceStop();
    void welcomeDone();
    void welcomeClosed();
    MainMenu::Actions menuActions();
    void endLoops();

    CommandLine m_line;
    std::shared_ptr<ToolKit::DefaultsStore> m_defaults;
    std::shared_ptr<Rack> m_rack;
    std::unique_ptr<Catch::NotchCatcher> m_catcher;
    std::unique_ptr<QuitSignals> m_signals;
    std::unique_ptr<QuitKey> m_quitKey;
    std::unique_ptr<Platform::SingleInstance> m_instance;
    // The start's sweep of partial files that runs killed left.
    std::unique_ptr<Platform::LooseThreads> m_sweep;
    QPointer<QSystemTrayIcon> m_tray;
    NoteTeller m_notes;
    QMenu m_menu;
    std::unique_ptr<Window> m_settings;
    std::unique_ptr<Window> m_welcome;
    bool m_terminated = false;
    bool m_asking = false;
};

} // namespace CatchApp
