#include "Platform/Capture/PortalScreenCapture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace Platform {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

PortalScreenCapture::PortalScreenCapture() = default;

PortalScreenCapture::~PortalScreenCapture()
{
    if (!m_requestPath.isEmpty())
        QDBusConnection::sessionBus().disconnect(portalService, m_requestPath, requestInterface, QStringLiteral("Response"),
                                                 this, SLOT(onResponse(uint, QVariantMap)));
}

QString PortalScreenCapture::unavailableReason() const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(portalService).value())
        return QStringLiteral("This desktop doesn't offer screenshots to other programs.");
    return {};
}

QString PortalScreenCapture::parentHandle(QWidget* parent)
{
    if (!parent || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    QWidget* window = parent->window();
    return QStringLiteral("x11:") + QString::number(window->winId(), 16);
}

void PortalScreenCapture::capture(CaptureMode mode, QWidget* parent, std::function<void(CaptureOutcome)> done)
{
    if (const QString reason = unavailableReason(); !reason.isEmpty()) {
        done(CaptureOutcome::failed(reason));
        return;
    }
    if (m_done) {
        done(CaptureOutcome::cancelled());  // one request at a time
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("kesp%1").arg(++m_serial);
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    m_requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    m_done = std::move(done);
    bus.connect(portalService, m_requestPath, requestInterface, QStringLiteral("Response"), this,
                SLOT(onResponse(uint, QVariantMap)));

    const bool interactive = mode != CaptureMode::screen;
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, screenshotInterface, QStringLiteral("Screenshot"));
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("modal"), true},
                        {QStringLiteral("interactive"), interactive}};
    call << parentHandle(parent) << options;

    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    m_timer = timer;
    const quint64 serial = m_serial;
    connect(timer, &QTimer::timeout, this, [this, serial] {
        if (serial == m_serial)
            end(CaptureOutcome::failed(QStringLiteral("The desktop took too long to take the screenshot.")));
    });
    timer->start(interactive ? interactiveTimeoutMs : plainTimeoutMs);

    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, serial](QDBusPendingCallWatcher* self) {
        self->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *self;
        if (serial != m_serial || !m_done)
            return;
        if (reply.isError()) {
            end(CaptureOutcome::failed(reply.error().message()));
            return;
        }
        // Older portals chose the path themselves: follow the one they give.
        const QString path = reply.value().path();
        if (path != m_requestPath) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            bus.disconnect(portalService, m_requestPath, requestInterface, QStringLiteral("Response"), this,
                           SLOT(onResponse(uint, QVariantMap)));
            m_requestPath = path;
            bus.connect(portalService, m_requestPath, requestInterface, QStringLiteral("Response"), this,
                        SLOT(onResponse(uint, QVariantMap)));
        }
    });
}

void PortalScreenCapture::onResponse(uint response, const QVariantMap& results)
{
    if (!m_done)
        return;
    if (response == 1) {
        end(CaptureOutcome::cancelled());
        return;
    }
    if (response != 0) {
        end(CaptureOutcome::failed(QStringLiteral("The desktop could not take the screenshot.")));
        return;
    }
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    const QImage picture(uri.toLocalFile());
    if (picture.isNull()) {
        end(CaptureOutcome::failed(QStringLiteral("The screenshot could not be read.")));
        return;
    }
    // The portal leaves its file behind for us; the picture is in memory now.
    QFile::remove(uri.toLocalFile());
    end(CaptureOutcome::captured(picture));
}

void PortalScreenCapture::end(const CaptureOutcome& outcome)
{
    QDBusConnection::sessionBus().disconnect(portalService, m_requestPath, requestInterface, QStringLiteral("Response"),
                                             this, SLOT(onResponse(uint, QVariantMap)));
    m_requestPath.clear();
    if (m_timer)
        m_timer->deleteLater();  // it may be the sender of this very call
    m_timer = nullptr;
    ++m_serial;  // a late answer to this request is ignored
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(outcome);
}

} // namespace Platform
