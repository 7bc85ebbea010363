#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QSystemTrayIcon;

namespace Platform {
class MouseMonitor;
class Pasteboard;
}

namespace Lexmond {

class AppModel;

// The grabber's tray item and the panel it opens, next to the icon on the
// screen's free area. Not a grabbing popup: that closes at the first press
// anywhere, which is the press that starts the drag it offers to take. The
// panel stays open through a drag and closes at a click elsewhere, at Escape
// or, where the desktop's clicks cannot be watched, when another window
// takes over. Main thread only.
class TrayPanel : public QObject {
    Q_OBJECT
public:
    // The panel's content is made when it first opens; drops on it go
    // through the given filter. The left button anywhere on the desktop and
    // the drag pasteboard's change count tell a click elsewhere from a drag;
    // either may be missing.
    TrayPanel(AppModel& model, std::shared_ptr<Platform::MouseMonitor> pointer,
              std::shared_ptr<Platform::Pasteboard> drags, std::function<QWidget*()> makeContent, QObject* drops);
    // The panel has no parent, and its views hold the model: it goes too.
    ~TrayPanel() override;

    // Whether the desktop has a tray to show the item in.
    static bool available();

    QSystemTrayIcon* icon() const { return m_icon; }
    QWidget* popup() const { return m_popup; }

    void open();
    void toggle();
    void close();

signals:
    // The panel is about to open: what it shows may be brought up to date.
    void opening();

private:
    // A click that starts and ends outside the panel, with no drag between, closes it.
    void pointer(bool down);
    bool underPointer() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppModel& m_model;
    std::shared_ptr<Platform::MouseMonitor> m_pointer;
    std::shared_ptr<Platform::Pasteboard> m_drags;
    std::function<QWidget*()> m_makeContent;
    QObject* m_drops;
    QSystemTrayIcon* m_icon = nullptr;
    QPointer<QWidget> m_popup;
    // Whether the button went down outside the panel, and the drags the
    // desktop had seen then.
    bool m_pressedOutside = false;
    qint64 m_dragsAtPress = 0;
};

} // namespace Lexmond
