#pragma once

#include "Kadrel/Model/FilePanels.h"
#include "Kadrel/Model/WorkQueue.h"
#include "Kadrel/Settings/FrameSettings.h"
#include "Kadrel/Shot/Shot.h"
#include "Platform/Time/PassingValue.h"

#include <QImage>
#include <QObject>
#include <memory>
#include <optional>

class QMimeData;

namespace Platform {
class Clipboard;
}
namespace ToolKit {
class DefaultsStore;
}

namespace Kadrel {

// The live object behind the framer's window: the loaded screenshot, the
// frame settings and the rendered preview. Loads screenshots from files, the
// clipboard and drops, keeps the settings between launches (when it
// persists), re-renders the preview away from the main thread with at most
// one render waiting, makes the full-size picture for copy, save and drag,
// and reports every outcome in a short notice. Lives on the main thread.
class AppModel : public QObject {
    Q_OBJECT
public:
    // What the model works with; anything left empty gets the program's own
    // (the tool's settings suite, the main-thread scheduler, the system
    // clipboard, thread queues; no panels).
    struct Services {
        std::shared_ptr<ToolKit::DefaultsStore> defaults;
        Platform::Scheduler* scheduler = nullptr;
        Platform::Clipboard* clipboard = nullptr;
        std::shared_ptr<FilePanels> panels;
        std::shared_ptr<WorkQueue> renderQueue;
        std::shared_ptr<WorkQueue> exportQueue;
        std::shared_ptr<WorkQueue> loadQueue;
    };

    static constexpr double previewSide = 1800;
    static constexpr double noticeSeconds = 2.4;

    explicit AppModel(bool persists, QObject* parent = nullptr);
    AppModel(bool persists, Services services, QObject* parent = nullptr);
    ~AppModel() override;

    const FrameSettings& settings() const { return m_settings; }
    // A different value is stored (when persisting) and re-rendered; an equal
    // one does nothing.
    void setSettings(const FrameSettings& settings);
    void resetSettings() { setSettings(FrameSettings()); }
    const std::optional<Shot>& shot() const { return m_shot; }
    const QImage& preview() const { return m_preview; }
    const std::optional<QString>& notice() const { return m_notice.value(); }
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool targeted);
    bool isDraggingOut() const { return m_draggingOut; }
    void setDraggingOut(bool dragging) { m_draggingOut = dragging; }
    bool persists() const { return m_persists; }
    // Panels may be handed in once a window exists to parent them.
    void setPanels(std::shared_ptr<FilePanels> panels) { m_panels = std::move(panels); }
    bool hasPanels() const { return m_panels != nullptr; }

    // Loading; each failure is a notice and changes nothing.
    void open(const QUrl& file);
    void chooseFile();
    void paste();
    // A drop: file URLs first, then picture data. Answers whether it was
    // taken; decoding happens away from the main thread.
    bool receive(const QMimeData& drop);
    // Sets the screenshot and renders its preview at once on this thread.
    void loadNow(const Shot& shot);
    // Asks for a preview render; while one runs, at most one more follows.
    void render();

    void copy();
    void save();
    // Asks the panels for any colour and makes it the solid background's
    // ("#RRGGBB", opacity dropped).
    void chooseSolidColour();
    struct FullSize {
        QImage image;
        double unit = 1;
    };
    std::optional<FullSize> fullSizeImage() const;

    QString suggestedName() const;
    QString statusText() const;
    void showNotice(const QString& notice);

signals:
    void settingsChanged();
    void shotChanged();
    void previewChanged();
    void noticeChanged();
    void dropTargetedChanged();

private:
    void setShot(const Shot& shot);
    void setPreview(const QImage& preview);
    void previewRendered(const Shot& shot, const QImage& image);
    void storeSettings();
    void post(std::function<void(AppModel&)> work);
    bool isOriginal(const QString& path) const;

    bool m_persists = false;
    std::shared_ptr<ToolKit::DefaultsStore> m_defaults;
    Platform::Scheduler* m_scheduler = nullptr;
    Platform::Clipboard* m_clipboard = nullptr;
    std::shared_ptr<FilePanels> m_panels;
    std::shared_ptr<WorkQueue> m_renderQueue;
    std::shared_ptr<WorkQueue> m_exportQueue;
    std::shared_ptr<WorkQueue> m_loadQueue;
    // Shared with work in flight, which checks it before touching the model.
    std::shared_ptr<bool> m_alive;

    FrameSettings m_settings;
    std::optional<Shot> m_shot;
    QImage m_preview;
    // Each notice for noticeSeconds; a copy's, from the clipboard's answer.
    Platform::PassingValue<QString> m_notice;
    bool m_dropTargeted = false;
    bool m_draggingOut = false;
    bool m_rendering = false;
    bool m_renderAgain = false;
};

} // namespace Kadrel
