#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

namespace CatchApp {

// One ordinary window of the shell (settings, welcome). The platform window
// is made on the first show() and kept, hidden or shown, for the life of the
// object, so its view keeps its state across closes.
class Window : public QObject {
    Q_OBJECT
public:
    Window(QString title, QSize size, std::function<QWidget*()> make, std::function<void()> closed = {});
    ~Window() override;

    // Makes the window on first use; every time, shows it and brings it forward.
    void show();
    QWidget* widget() const { return m_window; }
    bool isMade() const { return m_window != nullptr; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_title;
    QSize m_size;
    std::function<QWidget*()> m_make;
    std::function<void()> m_closed;
    QPointer<QWidget> m_window;
};

} // namespace CatchApp
