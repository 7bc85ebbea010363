#pragma once

#include "ToolKit/Contract/Tool.h"
#include "ToolKit/Contract/ToolInfo.h"
#include "ToolKit/Jobs/FileJob.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QList>
#include <QMetaObject>
#include <QUrl>
#include <functional>
#include <memory>

namespace ToolKit {
class DefaultsStore;
}

namespace Photrel {

class AppDelegate;
class BatchModel;
class Prompts;

// The image converter as a tool: its description, its notch jobs, its
// self-test, and, once started, the batch model its window works on.
class PhotrelTool : public ToolKit::Tool {
    Q_OBJECT
public:
    PhotrelTool();
    ~PhotrelTool() override;

    static ToolKit::ToolInfo info();
    static QList<ToolKit::FileJob> fileJobs(const QList<QUrl>& files);
    static ToolKit::FileJobResult runFileJob(const QString& jobId, const QList<QUrl>& files);
    static bool selfTest();
    // The converter's window over a finished sample batch, for a host's preview.
    static QWidget* embeddedPreview();
    // Writes the pictures of the converter's window into the folder; true
    // when every one was written.
    static bool snapshot(const QString& directory);

    // The tool's own settings suite ("com.tavrel.photrel"), one for the process.
    static std::shared_ptr<ToolKit::DefaultsStore> defaults();

    // The question asked when quitting while a batch runs.
    static QString quitMessage();
    static QString quitInformative(qint64 notYetConverted);

    void start(bool byUser) override;
    void stop() override;
    using ToolKit::Tool::open;
    void open() override;
    void open(const QList<QUrl>& files) override;
    QString statusLine() const override;
    bool shouldQuit() override;
    QMenuBar* mainMenu() override;
    QWidget* makeEmbedded() override;

    // The batch model while the tool is started, else none.
    BatchModel* model() const { return m_model.get(); }
    // The window controller while the tool is started, else none.
    AppDelegate* delegate() const { return m_delegate.get(); }
    // The panels and alerts the next start uses (the real dialogs by default).
    void usePrompts(std::shared_ptr<Prompts> prompts) { m_prompts = std::move(prompts); }

    // Asks the user, with quitMessage() and quitInformative(), whether to
    // quit while a batch runs; true for "Quit". By default the window's alert.
    std::function<bool(qint64 notYetConverted)> confirmQuit;

private:
    // Shared with the panes made for hosts, which may outlive the tool's run.
    std::shared_ptr<BatchModel> m_model;
    std::unique_ptr<AppDelegate> m_delegate;
    std::shared_ptr<Prompts> m_prompts;
};

} // namespace Photrel
