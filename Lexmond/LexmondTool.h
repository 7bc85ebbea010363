#pragma once

#include "ToolKit/Contract/QuickAction.h"
#include "ToolKit/Contract/Tool.h"
#include "ToolKit/Contract/ToolInfo.h"
#include "ToolKit/Contract/ToolLifecycle.h"
#include "ToolKit/Jobs/FileJob.h"
#include "ToolKit/Jobs/FileJobResult.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QList>
#include <QUrl>

namespace Lexmond {

// The text grabber's side of the tool contract. Its static face works
// without a running grabber: the description, the quick action, and the
// notch's one job, "read", which reads the words in one dropped picture and
// copies them.
//
// The live object has no controller yet: the grabber's window, panel and
// shortcut arrive with it. Until then start and stop change nothing that can
// be seen, and open, open(files) and perform do nothing.
class LexmondTool : public ToolKit::Tool {
    Q_OBJECT
public:
    using ToolKit::Tool::Tool;

    static ToolKit::ToolInfo info();
    static QList<ToolKit::QuickAction> quickActions();
    // The read job for exactly one picture file; nothing otherwise.
    static QList<ToolKit::FileJob> fileJobs(const QList<QUrl>& files);
    // Runs the read job whatever the id; blocking, on a worker thread.
    static ToolKit::FileJobResult runFileJob(const QString& jobId, const QList<QUrl>& files);
    // Runs the grabber's own checks, printing a line for each.
    static bool selfTest();

    // The grabber's settings suite, "com.tavrel.lexmond", made on first use.
    static ToolKit::DefaultsStore& defaults();

    static ToolKit::FileJob readJob();

    void start(bool byUser) override;
    void stop() override;
    using ToolKit::Tool::open;
    void open() override;
    void perform(const QString& actionId) override;

    bool isRunning() const { return m_life.isRunning(); }

private:
    ToolKit::ToolLifecycle m_life;
};

} // namespace Lexmond
