#pragma once

#include "Relabo/Model/AppModel.h"
#include "ToolKit/Contract/Tool.h"
#include "ToolKit/Contract/ToolInfo.h"
#include "ToolKit/Jobs/FileJob.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <memory>

namespace Relabo {

class AppDelegate;

// The batch renamer as a tool. Its one notch job, "Rename them", opens the tool
// with the dropped files; the catcher never runs a job of its own here.
//
// Life: not started (no model) → started (model made on the tool's settings
// suite and its folder; the listed folders are checked again whenever the
// application becomes active) → stopped (model and watch gone) → may start
// again with an empty list, while settings, presets and the waiting undo are
// read again from disk.
class RelaboTool : public ToolKit::Tool {
    Q_OBJECT
public:
    RelaboTool();
    ~RelaboTool() override;

    static ToolKit::ToolInfo info();
    // For two or more files (folders too) the job "open"; otherwise none.
    static QList<ToolKit::FileJob> fileJobs(const QList<QUrl>& files);
    // Runs the renamer's own checks in a folder of their own.
    static bool selfTest();
    // Writes the renamer's pictures into the folder; answers whether every one was written.
    static bool snapshot(const QString& directory);
    // The tool's settings suite ("com.tavrel.relabo"), made once and shared by every start.
    static std::shared_ptr<ToolKit::DefaultsStore> defaults();

    void start(bool byUser) override;
    void stop() override;
    // Shows the window (made on first use); nothing before start.
    void open() override;
    // Adds the local files among the URLs to the list (scanned in the background)
    // and shows the window.
    void open(const QList<QUrl>& files) override;
    // The window's menu bar; none before start.
    QMenuBar* mainMenu() override;
    // A new view on the running model for a host's pane; none before start.
    QWidget* makeEmbedded() override;
    // The view on a sample model made in code; works without starting.
    static QWidget* embeddedPreview();

    // The window owner, which holds the running model; none before start and after stop.
    AppDelegate* controller() const { return m_controller.get(); }
    AppModel* model() const;
    // Runs the tool on a window owner made elsewhere, in place of the one
    // start() makes (the self-test's embedding checks).
    void useController(std::unique_ptr<AppDelegate> controller);

private:
    std::unique_ptr<AppDelegate> m_controller;
};

} // namespace Relabo
