#pragma once

#include "ToolKit/Contract/QuickAction.h"
#include "ToolKit/Contract/Tool.h"
#include "ToolKit/Contract/ToolInfo.h"
#include "Lexmond/Controller/Services.h"
#include "ToolKit/Jobs/FileJob.h"
#include "ToolKit/Jobs/FileJobResult.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

namespace Lexmond {

class AppDelegate;

// The text grabber's side of the tool contract. Its static face works
// without a running grabber: the description, the quick action, and the
// notch's one job, "read", which reads the words in one dropped picture and
// copies them.
//
// The live object runs a controller from start to stop: the shortcut, the
// overlay, the note, the panel and the window. Without one (before the
// first start, after a stop) the forwarding operations do nothing; a start
// after a stop makes a new controller.
class LexmondTool : public ToolKit::Tool {
    Q_OBJECT
public:
    LexmondTool();
    // A tool whose controller works with these services (tests).
    explicit LexmondTool(std::function<Services()> services);
    ~LexmondTool() override;

    static ToolKit::ToolInfo info();
    static QList<ToolKit::QuickAction> quickActions();
    // The read job for exactly one picture file; nothing otherwise.
    static QList<ToolKit::FileJob> fileJobs(const QList<QUrl>& files);
    // The pointer rests on the read job's tile: starts loading the text
    // engine on the pool, so that the drop finds it ready.
    static void fileJobNear(const QString& jobId);
    // Runs the read job whatever the id; blocking, on a worker thread.
    static ToolKit::FileJobResult runFileJob(const QString& jobId, const QList<QUrl>& files);
    // Runs the grabber's own checks, printing a line for each.
    static bool selfTest();

    // The grabber's settings suite, "com.tavrel.lexmond", made on first use.
    static ToolKit::DefaultsStore& defaults();

    static ToolKit::FileJob readJob();
    // The panel over sample grabs and the default shortcut, for a host's
    // preview; it reads and writes no stored settings or history.
    static QWidget* embeddedPreview();
    // Writes the grabber's pictures into the folder; true when every one was written.
    static bool snapshot(const QString& directory);

    void start(bool byUser) override;
    void stop() override;
    void open() override;
    void open(const QList<QUrl>& files) override;
    QString statusLine() const override;
    QWidget* makeEmbedded() override;
    void perform(const QString& actionId) override;

    bool isRunning() const { return m_controller != nullptr; }
    AppDelegate* controller() const { return m_controller.get(); }

private:
    std::function<Services()> m_services;
    std::unique_ptr<AppDelegate> m_controller;
};

} // namespace Lexmond
