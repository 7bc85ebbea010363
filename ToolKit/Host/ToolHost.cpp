#include "ToolKit/Host/ToolHost.h"

#include <QCoreApplication>
#include <QMenu>
#include <QProcess>
#include <QWidget>

namespace ToolKit {
namespace {

const char* const kIdentifier = "kespIdentifier";

} // namespace

ToolHost& ToolHost::shared()
{
    static ToolHost host;
    return host;
}

void ToolHost::turnOff(const QString& toolId) const
{
    if (turnOffHandler)
        turnOffHandler(toolId);
}

void ToolHost::statusChanged(const QString& toolId) const
{
    if (statusChangedHandler)
        statusChangedHandler(toolId);
}

void ToolHost::showDashboard() const
{
    if (showDashboardHandler)
        showDashboardHandler();
}

bool ToolHost::stage(const QString& toolId) const
{
    if (!stageHandler)
        return false;
    stageHandler(toolId);
    return true;
}

QMenu* ToolHost::makeAppMenu() const
{
    return appMenuBuilder ? appMenuBuilder() : new QMenu();
}

void ToolHost::relaunch() const
{
    // The script waits until this process is gone, then starts the program again.
    const QString script = QStringLiteral("while kill -0 \"$0\" 2>/dev/null; do sleep 0.1; done; exec \"$1\"");
    QProcess::startDetached(QStringLiteral("/bin/sh"),
                            {QStringLiteral("-c"), script, QString::number(QCoreApplication::applicationPid()),
                             QCoreApplication::applicationFilePath()});
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void ToolHost::adopt(QWidget* window, const QString& toolId)
{
    if (window)
        window->setProperty(kIdentifier, QStringLiteral("tool.") + toolId);
}

std::optional<QString> ToolHost::owner(const QWidget* window)
{
    if (!window)
        return std::nullopt;
    const QString identifier = window->property(kIdentifier).toString();
    if (!identifier.startsWith(u"tool."))
        return std::nullopt;
    return identifier.mid(5);
}

} // namespace ToolKit
