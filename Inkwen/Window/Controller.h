#pragma once

#include "Inkwen/Window/EmbeddedViews.h"
#include "Inkwen/Window/UnsavedChoice.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QTimer;
class QMenuBar;
class QWidget;

namespace Platform {
class Clipboard;
}

namespace Inkwen {

class Editor;
class MainWindow;

// Runs the editor as a window of its own: the window, its menu and the key
// monitor that gives the canvas its single-key commands, the global
// shortcut, the two questions that protect unsaved marks, the status line the
// host shows and the editor's embedded form.
class Controller : public QObject {
    Q_OBJECT
public:
    using RegisterKey = std::function<bool(std::function<void()> action)>;
    using UnregisterKey = std::function<void()>;

    Controller(Editor* editor, RegisterKey registerKey, UnregisterKey unregisterKey,
               Platform::Clipboard* clipboard = nullptr, QObject* parent = nullptr);
    ~Controller() override;

    void start();
    void stop();
    bool running() const { return m_running; }
    void showMainWindow();
    QWidget* window() const;
    QString statusLine() const;
    QMenuBar* menu();
    bool mayClose(bool quitting);
    QWidget* makeEmbedded();
    void openCapturedPicture();
    void hotKeyPressed();
    bool askReplace();
    UnsavedChoice askUnsaved(bool quitting);
    void refreshStatus();
    // A key press in the window or an embedded view; true when it was used.
    bool handleKey(QKeyEvent* event, QWidget* window);

    // Seams for checks: the unsaved-marks answer, the save inside it, and the
    // replace question. Unset in normal use (the alerts are asked).
    std::function<UnsavedChoice(bool quitting)> answerForUnsaved;
    std::function<bool()> saveForGuard;
    std::function<bool()> answerForReplace;
    // Whether starting and stopping clear the drag folder (checks leave the
    // user's drag folder as it is).
    bool tidiesDragFolder = true;

    // The key whose status text reads "is taken".
    static QString shortcutText();

protected:
    // Sees the events of the editor's own windows only: the main window,
    // the embedded views and every widget in them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar* makeMenu();
    QString pictureName() const;
    void watchKeys(QWidget* root);
    // Puts the main window where it was kept, or centres it on the screen.
    void putInPlace();
    // Keeps the main window's place and size in the tool's settings.
    void savePlace();

    QPointer<Editor> m_editor;
    RegisterKey m_register;
    UnregisterKey m_unregister;
    Platform::Clipboard* m_clipboard;
    QPointer<MainWindow> m_window;
    QPointer<QMenuBar> m_menu;
    EmbeddedViews m_embedded;
    QString m_lastStatus;
    bool m_running = false;
    bool m_shortcutTaken = false;
    QMetaObject::Connection m_watch;
    // A move or resize is kept once the window has been still for a moment,
    // not at every step of a drag.
    QTimer* m_placeSaver;
};

} // namespace Inkwen
