#pragma once

#include "ToolKit/Contract/ToolLifecycle.h"
#include "ToolKit/Contract/ToolType.h"
#include "ToolKit/SelfTest/SelfTestLog.h"

#include <QString>

#include <memory>
#include <optional>

namespace Kadrel {

class AppDelegate;

// The screenshot framer: a screenshot on a nice background. Its one notch job
// opens it with the picture.
class KadrelTool : public ToolKit::Tool {
    Q_OBJECT
public:
    KadrelTool();
    // A tool whose start and stop clear `dragFolder` instead of the
    // program's own (the self-test's tools keep out of a running one's).
    explicit KadrelTool(QString dragFolder);
    ~KadrelTool() override;

    static ToolKit::ToolInfo info();
    static QList<ToolKit::FileJob> fileJobs(const QList<QUrl>& files);
    static bool selfTest();
    // The self-test's first part: the description, the jobs offered and the
    // lifecycle of tools it makes, started and stopped.
    static void toolChecks(ToolKit::SelfTestLog& log);
    // The framer over its sample screenshot, for a host's preview; it never
    // reads or writes the stored settings.
    static QWidget* embeddedPreview();
    // Writes the framer's pictures into the folder; true when every one was written.
    static bool snapshot(const QString& directory);

    using ToolKit::Tool::open;
    void start(bool byUser) override;
    void stop() override;
    void open() override;
    void open(const QList<QUrl>& files) override;
    QMenuBar* mainMenu() override;
    QWidget* makeEmbedded() override;

    // The window controller while the tool runs.
    AppDelegate* controller() const { return m_controller.get(); }

private:
    void clearDragFolder() const;

    ToolKit::ToolLifecycle m_life;
    std::unique_ptr<AppDelegate> m_controller;
    std::optional<QString> m_dragFolder;  // none: the program's own
};

} // namespace Kadrel
