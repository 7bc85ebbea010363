#pragma once

#include "Platform/Capture/ScreenCapture.h"

#include <QObject>
#include <QVariantMap>

namespace Platform {

// Wayland: programs may not read the screen; the desktop's screenshot portal
// (org.freedesktop.portal.Screenshot over D-Bus) takes the picture, and its
// own dialog lets the user choose an area or a window. The answer comes as a
// Response signal on a request object whose path is known before the call,
// so it is connected first and cannot be missed; a time-out ends a request
// the portal never answers.
class PortalScreenCapture : public QObject, public ScreenCapture {
    Q_OBJECT
public:
    PortalScreenCapture();
    ~PortalScreenCapture() override;

    QString unavailableReason() const override;
    bool freezes() const override { return false; }
    void freeze(std::function<void(QList<FrozenScreen>)> done) override { done({}); }
    QList<QRect> windowFrames() const override { return {}; }
    void capture(CaptureMode mode, QWidget* parent, std::function<void(CaptureOutcome)> done) override;

    // How long the portal may take: the user chooses in its dialog.
    static constexpr int interactiveTimeoutMs = 120000;
    static constexpr int plainTimeoutMs = 20000;

    // "x11:<hex id>" for an X11 parent, else empty (the portal then places
    // its dialog where it likes).
    static QString parentHandle(QWidget* parent);

private slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    void end(const CaptureOutcome& outcome);

    QString m_requestPath;
    std::function<void(CaptureOutcome)> m_done;
    QObject* m_timer = nullptr;
    quint64 m_serial = 0;
};

} // namespace Platform
