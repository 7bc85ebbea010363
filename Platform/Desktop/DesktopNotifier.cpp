#include "Platform/Desktop/DesktopNotifier.h"

#include "Platform/App/Bundle.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace Platform {

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus) {}

bool DesktopNotifier::notify(const QString& title, const QString& text)
{
    if (!m_bus.isConnected()) {
        emit failed(QStringLiteral("There is no session bus to send the note on."));
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    call << Bundle::name() << uint(0) << QString() << title << text << QStringList() << QVariantMap()
         << int(shownMilliseconds);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isError()) {
            qWarning("The desktop's notification service did not take a note: %s",
                     qPrintable(reply.error().message()));
            emit failed(reply.error().message());
        }
    });
    return true;
}

} // namespace Platform
