#pragma once

#include "ToolKit/Settings/DefaultsStore.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace ToolKit {

// What every tool's window controller shares, filled by each tool with its
// own items: the menu bar (the application's menu, the tool's menus, then
// Window: Minimize, Zoom and the tool's window), the one main window made on
// first show, sized for its content with the menu bar above it, put where it
// was last (kept in the tool's settings) or else centred on the screen, and
// closed for good keeping the menu bar; and the questions that wait in a loop
// of their own while the tool may be turned off.
class WindowShell : public QObject {
    Q_OBJECT
public:
    struct Frame {
        QString toolId;
        // The window's title and its item in the Window menu.
        QString title;
        // The content's size and least size; the menu bar sits above it. An
        // empty least size leaves the least size to the content.
        QSize content;
        QSize least;
        // The keys of the Window menu's item for the tool's window.
        QKeySequence showKeys = QKeySequence(Qt::CTRL | Qt::Key_0);
        // Where the window's place is kept, looked up when it is read or
        // written; none keeps it nowhere.
        std::function<std::shared_ptr<DefaultsStore>()> settings;
        QString geometryKey;
    };

    ~WindowShell() override;

    // The menu bar, built on first use; the same object afterwards.
    QMenuBar* menu();
    // An item of the menu bar by its title (or the title it keeps in its
    // data, for items that show their keys in the title); none when there is
    // no such item or no menu bar yet.
    QAction* action(const QString& title) const;
    // True while one of the questions waits for its answer.
    bool isAsking() const { return m_asking > 0; }

    // The Window menu at the end of a bar: Minimize (Ctrl+M) and Zoom act on
    // the window (when there is one), then the item named title shows it.
    // The items live as long as context does.
    static QMenu* addWindowMenu(QMenuBar* bar, QObject* context, std::function<QWidget*()> window,
                                const QString& title, const QKeySequence& keys, std::function<void()> show);

protected:
    WindowShell(Frame frame, QObject* parent);

    // Adds the tool's menus between the application's and Window.
    virtual void fillMenu(QMenuBar* bar) = 0;
    // Makes the window, holding menu() above the tool's content.
    virtual QWidget* makeWindow() = 0;
    // What the Window menu's item for the tool's window does.
    virtual void showFromMenu() { showWindow(); }

    // The window once made; none before the first show and after closeWindow().
    QWidget* shellWindow() const { return m_window; }
    // Makes the window when there is none, then shows, raises and activates
    // it; whether it was made now.
    bool showWindow();
    // Keeps the window's place in the settings.
    void saveGeometry();
    // Keeps the window's place and deletes the window; the menu bar stays.
    // Later: the window goes once the event loop gets to it (a question's
    // wait under code of the window's own is still on the stack).
    void closeWindow(bool later = false);
    // Closes the window for good and deletes the menu bar: the tool stops.
    // A tool's destructor calls it while the tool's own parts are still there.
    void closeShell();
    // A plain window holding menu() above the content, which takes all the
    // room; closing it only hides it.
    QWidget* windowAround(QWidget* content);
    // The File menu's last item: "Close Window" (Ctrl+W) closes the window.
    void addCloseWindow(QMenu* file);
    // The Edit menu: Undo, Redo, Cut, Copy, Paste and Select All, each sent
    // to the widget with the keyboard focus as its own slot of that name,
    // and enabled only while that widget has the slot.
    QMenu* addEditMenu(QMenuBar* bar);

    // Asks a question that waits in a loop of its own. The answer comes back
    // only while this controller is still there afterwards: the tool may be
    // turned off while the question waits.
    template <typename Question>
    auto ask(Question question) -> std::optional<decltype(question())>
    {
        const QPointer<WindowShell> self(this);
        ++m_asking;
        auto answer = question();
        if (!self)
            return std::nullopt;
        --m_asking;
        return answer;
    }

private:
    Frame m_frame;
    QPointer<QWidget> m_window;
    QPointer<QMenuBar> m_menu;
    int m_asking = 0;
};

} // namespace ToolKit
