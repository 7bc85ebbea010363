#pragma once

#include <QUrl>
#include <optional>

class QMenu;
class QWidget;

namespace CatchApp {

class AppDelegate;

// The shell's own small views: the application menu the tools start their
// menus with, the settings and the welcome. Drawn with the design system.
struct ShellViews {
    static QMenu* appMenu(AppDelegate& app);
    static QWidget* settings(AppDelegate& app);
    static QWidget* welcome(AppDelegate& app, const std::optional<QUrl>& samplePhoto);
};

} // namespace CatchApp
