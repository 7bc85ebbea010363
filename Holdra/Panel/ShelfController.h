#pragma once

#include "Holdra/Panel/DragMonitor.h"
#include "Holdra/Panel/DragWatcher.h"
#include "Holdra/Panel/ShelfActions.h"
#include "Holdra/Panel/ShelfServices.h"
#include "Holdra/Panel/ShelfState.h"
#include "Holdra/Settings/KeyValueStore.h"
#include "Holdra/Settings/Prefs.h"
#include "Holdra/Shelf/ShelfStore.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QMenu;
class QMimeData;
class QSystemTrayIcon;
class QWidget;

namespace Platform {
class PromiseReceiver;
}

namespace Holdra {

class Previewer;
class SettingsWindow;
class ShelfPanelController;

// Runs the shelf while the tool is on: its settings, its store, the shared
// view state, the edge panel and its preview window, the drag watch that
// brings the shelf in while files are dragged, the tray item, menus and
// shortcut, what is dropped on it, and its settings window.
class ShelfController : public QObject {
    Q_OBJECT
public:
    // Builds the settings on the given store and the shelf store on the
    // folder; shows, watches and registers nothing until start().
    ShelfController(const QString& folder, std::unique_ptr<KeyValueStore> settings, ShelfServices services,
                    QObject* parent = nullptr);
    ~ShelfController() override;

    Prefs& prefs() { return m_prefs; }
    ShelfStore& store() { return m_store; }
    ShelfState& state() { return m_state; }
    ShelfPanelController& shelf() { return *m_shelf; }
    Previewer& previewer() { return *m_previewer; }
    DragMonitor& monitor() { return m_monitor; }
    DragWatcher& watcher() { return m_watcher; }
    int receiving() const { return m_receiving; }
    QSystemTrayIcon* statusItem() const { return m_statusItem; }
    QWidget* settingsWindow() const;

    void start(bool byUser, bool showing);
    void stop();
    bool isShowing() const;

    // "Empty", "1 item", "4 items · Ctrl+Alt+Super+I is taken"; missing items count.
    QString statusLine() const;
    static QString statusText(qsizetype count, bool shortcutTaken);

    void toggleShelf();
    void hideShelf();
    // The notch job's end: the files go on the shelf and the shelf comes up.
    void openFiles(const QList<QUrl>& files);
    void showSettings();
    void turnOff();

    void preview();
    QList<QUrl> previewURLs() const;
    // A key typed on the panel: true when the shelf took it.
    bool key(int qtKey, Qt::KeyboardModifiers modifiers);

    void handle(const DragMonitor::Event& event);
    void settle();
    // A drop on the panel: files by reference, promised files into folders
    // of the shelf's own, else a link, picture or text. False when nothing
    // could be read; the shelf then does not change.
    bool receive(const QMimeData& drop, const QList<std::shared_ptr<Platform::PromiseReceiver>>& promises = {});
    void receiptTimedOut();

    QList<DragPayload> payloads(const std::optional<QUuid>& id);
    // Menus are the caller's to show and delete.
    QMenu* itemMenu(const QUuid& id);
    QMenu* statusMenu();
    void statusClicked(bool menuWanted);

    static constexpr double settleDelay = 0.4;
    static constexpr double settingsDelay = 0.3;
    static constexpr double receiptLimit = 30;

private:
    void wireShelf();
    void refitShelf();
    void prefsChanged();
    void itemsChanged();
    void selectionChanged();
    void promiseArrived(const QUrl& file, const QString& error, quint64 session);
    // After a drag event: when the drag watcher held its look back, a look
    // once the interval is over. `lookedBefore`: its last look before the event.
    void lookLater(const std::optional<double>& lookedBefore);
    void installStatusItem();
    QList<QUuid> allIDs() const;

    std::unique_ptr<KeyValueStore> m_settings;
    ShelfServices m_services;
    Prefs m_prefs;
    ShelfStore m_store;
    ShelfState m_state;
    std::unique_ptr<ShelfPanelController> m_shelf;
    std::unique_ptr<Previewer> m_previewer;
    DragMonitor m_monitor;
    DragWatcher m_watcher;
    int m_receiving = 0;
    bool m_lookingLater = false;
    QSystemTrayIcon* m_statusItem = nullptr;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    QList<QMetaObject::Connection> m_connections;
    bool m_running = false;
    // Late callbacks of an earlier run (timers, promised files) do nothing.
    quint64 m_session = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Holdra
