#pragma once

#include "ToolKit/Host/ChipNote.h"

#include <QString>
#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace ToolKit {

// What tools need from the application that hosts them. One object for the
// process, filled in by the host at launch; every handler has a harmless
// default, so a tool works in any host. Used on the main thread.
class ToolHost {
public:
    static ToolHost& shared();

    QString appName = QStringLiteral("Quarn");
    bool isQuitting = false;
    std::function<void(const QString& toolId)> turnOffHandler = [](const QString&) {};
    std::function<void(const QString& toolId)> statusChangedHandler = [](const QString&) {};
    std::function<void()> showDashboardHandler = [] {};
    std::function<void(const QString& toolId)> stageHandler;  // none by default
    std::function<QMenu*()> appMenuBuilder;                    // default: a new empty menu
    std::function<void(const ChipNote&)> chipNoteHandler;      // none by default

    void turnOff(const QString& toolId) const;
    void statusChanged(const QString& toolId) const;
    void showDashboard() const;
    // False (and nothing happens) when the host has no stage.
    bool stage(const QString& toolId) const;
    // The application submenu each tool's menu bar starts with; the caller owns it.
    QMenu* makeAppMenu() const;
    // Starts the program afresh once this process has ended, then quits.
    void relaunch() const;

    // Marks a window as the tool's own ("tool." and the id).
    static void adopt(QWidget* window, const QString& toolId);
    // The tool id of an adopted window; none for anything else.
    static std::optional<QString> owner(const QWidget* window);

    ToolHost() = default;
    ToolHost(const ToolHost&) = delete;
    ToolHost& operator=(const ToolHost&) = delete;
};

} // namespace ToolKit
