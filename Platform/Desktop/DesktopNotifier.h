#pragma once

#include "Platform/Desktop/Notifier.h"

#include <QDBusConnection>
#include <QObject>

namespace Platform {

// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus), which every desktop
// runs whether or not it has a tray.
class DesktopNotifier : public QObject, public Notifier {
    Q_OBJECT
public:
    static constexpr int shownMilliseconds = 4000;

    // bus: the session bus by default; tests pass a bus of their own.
    explicit DesktopNotifier(const QDBusConnection& bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    bool notify(const QString& title, const QString& text) override;

signals:
    // The service refused the note or none answered; says why.
    void failed(const QString& reason);

private:
    QDBusConnection m_bus;
};

} // namespace Platform
