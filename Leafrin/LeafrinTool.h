#pragma once

#include "ToolKit/Contract/Tool.h"
#include "ToolKit/Contract/ToolInfo.h"
#include "ToolKit/Contract/ToolLifecycle.h"
#include "ToolKit/Jobs/FileJob.h"
#include "ToolKit/Jobs/FileJobResult.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <memory>

namespace Leafrin {

class AppDelegate;
class AppModel;

// The PDF workbench's face towards the host: its description, its settings
// suite and the jobs it offers at the notch. The static members work without
// a started tool and never touch it.
class LeafrinTool : public ToolKit::Tool {
    Q_OBJECT
public:
    explicit LeafrinTool(QObject* parent = nullptr);
    ~LeafrinTool() override;

    static ToolKit::ToolInfo info();
    // The tool's settings ("com.tavrel.leafrin"), made on first use and kept
    // for the life of the process.
    static std::shared_ptr<ToolKit::DefaultsStore> defaults();
    static QList<ToolKit::FileJob> fileJobs(const QList<QUrl>& files);
    // Blocking; the host runs it on a worker thread. Throws FileJobError.
    static ToolKit::FileJobResult runFileJob(const QString& id, const QList<QUrl>& files);
    // Runs the notch jobs on files of its own and prints a line per check.
    static bool selfTest();

    // Starting makes the workbench's controller and model once, on the
    // tool's settings and the user's signature folder; starting again keeps
    // them. Stopping drops both for good (a later start is a new tool object
    // whose model reads the settings again). Before start and after stop,
    // opening does nothing.
    void start(bool byUser) override;
    void stop() override;
    void open() override;
    void open(const QList<QUrl>& files) override;
    // The workbench's menu bar; none before start.
    QMenuBar* mainMenu() override;
    // A new view of the running model for a host's pane; none before start.
    QWidget* makeEmbedded() override;
    // The embedded workbench over sample PDFs made in code, removed with the
    // view; works without starting. None when they cannot be written.
    static QWidget* embeddedPreview();
    // Writes pictures of the workbench into the folder; true when every one
    // was written.
    static bool snapshot(const QString& directory);
    QString statusLine() const override { return {}; }

    bool isStarted() const { return m_life.isRunning(); }
    // The running controller and its model; none before start and after stop.
    AppDelegate* controller() const { return m_controller.get(); }
    AppModel* model() const;

private:
    ToolKit::ToolLifecycle m_life;
    std::unique_ptr<AppDelegate> m_controller;
};

} // namespace Leafrin
