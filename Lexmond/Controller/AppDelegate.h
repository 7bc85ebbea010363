#pragma once

#include "Lexmond/Capture/ScreenSelection.h"
#include "Lexmond/Controller/AppModel.h"
#include "Lexmond/Controller/Services.h"
#include "Lexmond/Engine/DetectedCode.h"
#include "Lexmond/Hud/HUD.h"
#include "Lexmond/Hud/HUDMessage.h"
#include "Lexmond/Overlay/SelectionOverlay.h"
#include "Lexmond/Settings/HotKeyPreset.h"
#include "Lexmond/Settings/Preferences.h"
#include "Lexmond/Sound/SoundBox.h"
#include "Lexmond/Window/DropFilter.h"
#include "Lexmond/Window/MainWindow.h"
#include "Platform/Time/PassingValue.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>
#include <optional>

class QMimeData;
class QSystemTrayIcon;

namespace Lexmond {

class TrayPanel;
struct GrabOutcome;

// The text grabber while it runs: the shortcut, the overlay, the reading,
// the note and the chime, the tray item with its panel, and the tool's
// window. Made when the tool starts and dropped when it stops; a reading
// still under way when it stops is neither copied, kept, shown nor heard.
// Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static constexpr double attentionDelay = 0.3;
    static constexpr double menuGrabDelay = 0.25;
    static constexpr double copiedMarkSeconds = 1.2;

    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    void start(bool byUser);
    void stop();
    bool stopped() const { return m_stopped; }

    // The tool's window, made on first use; nothing while the overlay shows.
    void showWindow();
    void open(const QList<QUrl>& files);
    // The shortcut's action: a pick on the screens, or the panel when the
    // screen cannot be read. Pressed again during a pick, it cancels it.
    void grab();
    QString statusLine() const;
    // The panel for a host's window; none after stop. The caller owns it.
    QWidget* makeEmbedded();

    // The panel's actions.
    void grabFromMenu();
    void chooseImageFile();
    void requestAccess();
    void copyAgain(const Grab& grab);
    // Files or picture data dropped or dragged in: false when nothing in
    // them can be read. With perform, the picture is read afterwards.
    bool readDrop(const QMimeData* data, bool perform);

    void read(const QUrl& file);
    void read(const QImage& picture, const QRectF& near);
    void deliver(const QString& text, int lineCount, const QList<DetectedCode>& codes, const QRectF& near);
    void show(const HUDMessage& message, const QList<SoundBox::Note>& notes, const QRectF& near);

    AppModel& model() { return m_model; }
    SelectionOverlay& overlay() { return m_overlay; }
    HUD& hud() { return m_hud; }
    QWidget* window() const { return m_window; }
    QWidget* popup() const;
    QSystemTrayIcon* trayItem() const;
    std::optional<HotKeyPreset> registeredHotKey() const { return m_registeredHotKey; }
    // Where notes for files and drops appear, in the bottom-up desktop frame.
    QRectF anchorRect() const;
    void refreshAccess();

signals:
    // A reading came back (whether or not it was delivered).
    void readingFinished();

private:
    void registerHotKey();
    void settingsChanged(const Preferences& values);
    void selectionFinished(std::optional<ScreenSelection> selection);
    void beginPick();
    void closePopup();
    void closeWindow();
    void failed(const QString& text, const QRectF& near);
    // Keeps, shows and sounds a grab once what it copies is on the clipboard.
    void delivered(const GrabOutcome& outcome, const QRectF& near);
    QWidget* makePanel(bool embedded);

    Services m_services;
    AppModel m_model;
    SelectionOverlay m_overlay;
    HUD m_hud;
    // The grab a copy from the history was last made of, for a moment from
    // the clipboard's answer.
    Platform::PassingValue<QUuid> m_copiedMark;
    DropFilter m_drops;
    std::unique_ptr<TrayPanel> m_tray;
    QPointer<MainWindow> m_window;
    QMetaObject::Connection m_settingsLink;
    std::optional<HotKeyPreset> m_registeredHotKey;
    bool m_stopped = false;
    bool m_freezing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Lexmond
