#pragma once

#include "Platform/Capture/ScreenCapture.h"

namespace Platform {

// A stand-in with screens and answers set by the test: freeze() gives the
// screens as they are set, capture() records the mode and answers at once.
class MemoryScreenCapture : public ScreenCapture {
public:
    QString unavailableReason() const override { return m_reason; }
    bool freezes() const override { return m_freezes; }
    void freeze(std::function<void(QList<FrozenScreen>)> done) override;
    QList<QRect> windowFrames() const override { return m_windows; }
    void capture(CaptureMode mode, QWidget* parent, std::function<void(CaptureOutcome)> done) override;

    void setScreens(const QList<FrozenScreen>& screens) { m_screens = screens; }
    void setWindowFrames(const QList<QRect>& windows) { m_windows = windows; }
    void setOutcome(const CaptureOutcome& outcome) { m_outcome = outcome; }
    void setUnavailable(const QString& reason) { m_reason = reason; }
    void setFreezes(bool freezes) { m_freezes = freezes; }

    const QList<CaptureMode>& requests() const { return m_requests; }
    int freezeCount() const { return m_freezeCount; }

    // One screen of the given logical size and scale, its picture a plain
    // fill with a pattern, so cuts from it can be told apart.
    static FrozenScreen plainScreen(const QRect& frame, qreal scale, quint32 displayId);

private:
    QList<FrozenScreen> m_screens;
    QList<QRect> m_windows;
    CaptureOutcome m_outcome = CaptureOutcome::cancelled();
    QString m_reason;
    bool m_freezes = true;
    QList<CaptureMode> m_requests;
    int m_freezeCount = 0;
};

} // namespace Platform
