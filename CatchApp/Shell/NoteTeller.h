#pragma once

#include "Platform/Desktop/Notifier.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <memory>

namespace CatchApp {

// Tells the user a short note: in the tray item's balloon when the desktop
// shows the tray item, else as a desktop notification (stock GNOME has no
// tray, and the note must not be lost there).
class NoteTeller {
public:
    explicit NoteTeller(std::shared_ptr<Platform::Notifier> notifier);

    void setTray(QSystemTrayIcon* tray) { m_tray = tray; }
    void tell(const QString& title, const QString& text);

private:
    std::shared_ptr<Platform::Notifier> m_notifier;
    QPointer<QSystemTrayIcon> m_tray;
};

} // namespace CatchApp
