#include "Platform/Desktop/DesktopNotifier.h"

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>

using Platform::DesktopNotifier;

namespace {

// The notification service as a desktop runs it, on a bus of the test's own.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Note {
        QString app;
        QString summary;
        QString body;
        int expires = 0;
    };
    QList<Note> notes;

public slots:
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int expires)
    {
        notes.append({app, summary, body, expires});
        return uint(notes.size());
    }
};

class DesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        ASSERT_FALSE(daemon.isEmpty()) << "dbus-daemon is needed (scripts/install-deps)";
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForStarted());
        ASSERT_TRUE(bus.waitForReadyRead(10000));
        address = QString::fromUtf8(bus.readLine().trimmed());
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("kesp-notes-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("kesp-notes-client"));
        bus.kill();
        bus.waitForFinished();
    }
    QDBusConnection connect(const QString& name) { return QDBusConnection::connectToBus(address, name); }

    QProcess bus;
    QString address;
};

} // namespace

TEST_F(DesktopNotifierTest, ANoteReachesTheDesktopsNotificationService)
{
    NotificationService service;
    QDBusConnection serviceBus = connect(QStringLiteral("kesp-notes-service"));
    ASSERT_TRUE(serviceBus.isConnected());
    ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                          QDBusConnection::ExportAllSlots));

    DesktopNotifier notifier(connect(QStringLiteral("kesp-notes-client")));
    ASSERT_TRUE(notifier.notify(QStringLiteral("Kesp"), QStringLiteral("“Sunset.jpg” is ready")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.notes.isEmpty(); }, 5000));
    EXPECT_EQ(service.notes.first().app, QStringLiteral("Kesp"));
    EXPECT_EQ(service.notes.first().summary, QStringLiteral("Kesp"));
    EXPECT_EQ(service.notes.first().body, QStringLiteral("“Sunset.jpg” is ready"));
    EXPECT_EQ(service.notes.first().expires, DesktopNotifier::shownMilliseconds);
}

TEST_F(DesktopNotifierTest, WithoutAServiceTheNoteSaysItFailed)
{
    DesktopNotifier notifier(connect(QStringLiteral("kesp-notes-client")));
    QSignalSpy failed(&notifier, &DesktopNotifier::failed);
    EXPECT_TRUE(notifier.notify(QStringLiteral("Kesp"), QStringLiteral("lost?")));
    EXPECT_TRUE(failed.wait(5000)) << "nobody took the note, and that must be said";

    DesktopNotifier nowhere(QDBusConnection(QStringLiteral("not-connected")));
    QSignalSpy refused(&nowhere, &DesktopNotifier::failed);
    EXPECT_FALSE(nowhere.notify(QStringLiteral("Kesp"), QStringLiteral("nowhere")));
    EXPECT_EQ(refused.count(), 1);
}

#include "DesktopNotifierTest.moc"
