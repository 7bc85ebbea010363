#pragma once

#include "ToolKit/Contract/QuickAction.h"
#include "ToolKit/Contract/ToolLifecycle.h"
#include "ToolKit/Contract/ToolType.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <memory>

namespace Platform {
class Clipboard;
class ScreenCapture;
}

namespace Inkwen {

class Controller;
class Editor;

// The annotation editor. Its one notch job opens it with the picture; its
// quick actions capture an area, a window or the whole screen into it.
class InkwenTool : public ToolKit::Tool {
    Q_OBJECT
public:
    InkwenTool();
    ~InkwenTool() override;

    static ToolKit::ToolInfo info();
    static QList<ToolKit::FileJob> fileJobs(const QList<QUrl>& files);
    static QList<ToolKit::QuickAction> quickActions();
    static bool selfTest();
    // The editor's own checks, printed one line each; true when all passed.
    static bool runSelfTest();
    // The pictures of the editor and what it exports, into the folder; true
    // when every one was written.
    static bool snapshot(const QString& directory);
    // The editor at work on a made-up page, for a host's pane.
    static QWidget* embeddedPreview();
    // The tool's settings suite ("com.tavrel.inkwen"), shared by every start.
    static std::shared_ptr<ToolKit::DefaultsStore> defaults();

    using ToolKit::Tool::open;
    void start(bool byUser) override;
    void stop() override;
    void open() override;
    void open(const QList<QUrl>& files) override;
    QString statusLine() const override;
    QMenuBar* mainMenu() override;
    bool shouldQuit() override;
    bool shouldStop() override;
    QWidget* makeEmbedded() override;
    void perform(const QString& actionId) override;

    // The running controller and editor (none before start).
    Controller* controller() const { return m_controller.get(); }
    Editor* editor() const { return m_editor.get(); }
    // The capture the quick actions use (tests hand in a stand-in).
    void setScreenCapture(std::unique_ptr<Platform::ScreenCapture> capture);
    // The clipboard a capture travels through to the editor, the desktop's
    // unless a test hands in a stand-in before start.
    void setClipboard(Platform::Clipboard* clipboard) { m_clipboard = clipboard; }

private:
    ToolKit::ToolLifecycle m_life;
    std::unique_ptr<Editor> m_editor;
    std::unique_ptr<Controller> m_controller;
    std::unique_ptr<Platform::ScreenCapture> m_capture;
    Platform::Clipboard* m_clipboard = nullptr;
};

} // namespace Inkwen
