#pragma once

#include <QMenuBar>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QMenuBar;

namespace CatchApp {

// One ordinary window of the shell (settings, welcome). The platform window
// is made on the first show() and kept, hidden or shown, for the life of the
// object, so its view keeps its state across closes.
class Window : public QObject {
    Q_OBJECT
public:
    // menuBar: the window's own menus, made with the window (none: no menus).
    Window(QString title, QSize size, std::function<QWidget*()> make, std::function<void()> closed = {},
           std::function<QMenuBar*(QWidget* window)> menuBar = {});
    ~Window() override;

    // Makes the window on first use; every time, shows it and brings it forward.
    void show();
    QWidget* widget() const { return m_window; }
    // The view inside, sized to the content size.
    QWidget* content() const { return m_content; }
    QMenuBar* menuBar() const { return m_menuBar; }
    // Hides the window as closing it does, without telling the closed action.
    void hide();
    bool isMade() const { return m_window != nullptr; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_title;
    QSize m_size;
    std::function<QWidget*()> m_make;
    std::function<void()> m_closed;
    std::function<QMenuBar*(QWidget*)> m_makeMenuBar;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_content;
    QPointer<QMenuBar> m_menuBar;
};

} // namespace CatchApp
