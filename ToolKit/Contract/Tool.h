#pragma once

#include "ToolKit/Contract/QuickAction.h"
#include "ToolKit/Contract/ToolInfo.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class QMenuBar;
class QWidget;

namespace ToolKit {

// A live tool object: the instance half of the tool contract. The type-level
// half (info, fileJobs, runFileJob, selfTest, ...) are static members of each
// tool class, reached through its ToolType.
//
// Lifecycle: made by the host, started with start(byUser), stopped with
// stop(). Before the first start, stop() and open() do nothing; start opens no
// window; a stopped tool opens nothing and writes nothing; stop() twice is safe.
// Everything here is called on the main thread.
class Tool : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Tool() override = default;

    virtual void start(bool byUser) = 0;
    virtual void stop() = 0;
    virtual void open() = 0;

    // One short line about the tool's state; empty while idle. The tool calls
    // ToolHost::statusChanged with its id whenever it changes.
    virtual QString statusLine() const { return {}; }
    // Opens the tool with these files. By default the same as open().
    virtual void open(const QList<QUrl>& files)
    {
        Q_UNUSED(files);
        open();
    }
    // The menu bar for the tool's own windows, or none. The tool keeps it.
    virtual QMenuBar* mainMenu() { return nullptr; }
    virtual bool shouldQuit() { return true; }
    virtual bool shouldStop() { return true; }
    // A view that runs the tool inside a host's window, or none; the caller owns it.
    virtual QWidget* makeEmbedded() { return nullptr; }
    // Runs a quick action; an unknown id does nothing.
    virtual void perform(const QString& actionId) { Q_UNUSED(actionId); }
    // A compact view for a host's pop-over, or none; the caller owns it.
    virtual QWidget* quickView(std::function<void()> close)
    {
        Q_UNUSED(close);
        return nullptr;
    }
};

} // namespace ToolKit
