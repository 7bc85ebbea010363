#pragma once

#include "Loopra/Views/WindowActions.h"
#include "Loopra/Window/MainWindow.h"
#include "ToolKit/Window/WindowShell.h"

#include <QList>
#include <QPointer>

#include <memory>

class QWidget;

namespace Loopra {

class ClipModel;
class MainView;
class MainWindow;
class Questions;

// The editor's window controller: the editor window with its menus, the
// editor keys, the open and save questions, the status line and the quit
// question; the embedded editors it made share its model.
class AppDelegate : public ToolKit::WindowShell {
    Q_OBJECT
public:
    static constexpr int contentWidth = 1060;
    static constexpr int contentHeight = 680;
    static constexpr int leastWidth = 900;
    static constexpr int leastHeight = 600;

    enum class EditorKey { none, endHere, startHere, playPause, back, forward, backFar, forwardFar };
    // The editor's meaning of a key without Ctrl, Alt or Meta (Shift only
    // matters for the arrows).
    static EditorKey editorKey(int key, Qt::KeyboardModifiers modifiers);

    AppDelegate(std::shared_ptr<ClipModel> model, std::shared_ptr<Questions> questions, QObject* parent = nullptr);
    ~AppDelegate() override;

    ClipModel* model() const { return m_model.get(); }
    MainWindow* window() const { return static_cast<MainWindow*>(shellWindow()); }
    Questions& questions() const { return *m_questions; }
    // Tests and the self-test answer the questions themselves.
    void setQuestions(std::shared_ptr<Questions> questions) { m_questions = std::move(questions); }

    // Installs the key filter and the status watch; once.
    void start();
    // Shuts the model down, removes the key filter, ends questions and closes the window.
    void stop();
    void showMainWindow();
    // The window is closing: the preview stops, the clip and its trim stay.
    void windowWillClose();
    QString statusLine() const;
    bool confirmQuit();
    // A new editor over the same model for a host's pane.
    QWidget* makeEmbedded();
    // The editor for a host's pane over a model: drawn still or live; the
    // pane takes whatever size the host gives it. `view` gets the editor.
    static QWidget* makeEmbeddedController(ClipModel* model, WindowActions actions, bool staticMode,
                                           MainView** view = nullptr);

    // The window's and menus' commands.
    void chooseVideo();
    void chooseExportPlace();
    void toggleLoop();
    // Works out which menu items can be used now.
    void validate();
    // The window a question goes over: the editor's if active, else the host
    // window holding an embedded editor that is active, else the first.
    QWidget* questionParent() const;
    // The editor keys of one key press in a window; true when taken.
    bool handleKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void fillMenu(QMenuBar* bar) override;
    QWidget* makeWindow() override;
    void showFromMenu() override { showMainWindow(); }

private:
    // The editor's open and export buttons, for the window and each embedded editor.
    WindowActions editorActions();
    void refreshStatus();
    bool holdsEditor(QWidget* window) const;
    bool editsText() const;

    std::shared_ptr<ClipModel> m_model;
    std::shared_ptr<Questions> m_questions;
    QList<QPointer<QWidget>> m_embedded;
    QString m_lastStatus;
    bool m_started = false;
};

} // namespace Loopra
