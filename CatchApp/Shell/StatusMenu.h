#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QMenu;

namespace CatchApp {

// The tray menu, built afresh each time it opens from the catcher's switch
// and pause, so its words always match them. A pause that runs out needs no
// timer: the time is read whenever the menu is built.
struct StatusMenu {
    struct State {
        bool enabled = true;
        std::optional<QDateTime> pausedUntil;
        QDateTime now;
        bool hasUpdater = false;  // Linux distributions update the program; no update item
        QString appName;
        QString unavailableReason;  // why catching cannot work on this desktop, or empty

        bool paused() const { return pausedUntil && *pausedUntil > now; }
        QString statusLine() const;
        // "Take an Hour Off", "Come Back Now" or nothing.
        std::optional<QString> pauseItem() const;
    };

    struct Actions {
        std::function<void()> toggleCatching;
        std::function<void()> pause;
        std::function<void()> resume;
        std::function<void()> openSettings;
        std::function<void()> openWelcome;
        std::function<void()> emailSupport;
        std::function<void()> quit;
    };

    // Empties the menu and fills it for this state.
    static void fill(QMenu& menu, const State& state, const Actions& actions);
};

} // namespace CatchApp
