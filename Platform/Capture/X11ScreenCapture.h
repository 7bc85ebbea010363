#pragma once

#include "Platform/Capture/AreaPicker.h"
#include "Platform/Capture/ScreenCapture.h"

#include <QPointer>

namespace Platform {

// X11: any program may read the screen. Each screen is grabbed once with
// QScreen::grabWindow(0) at its device pixel ratio, after the server has
// handled everything already sent and the other programs have had a moment
// to redraw what our hidden windows uncovered. Areas and windows are chosen
// on our own frozen-screen picker.
class X11ScreenCapture : public ScreenCapture {
public:
    X11ScreenCapture();
    ~X11ScreenCapture() override;

    QString unavailableReason() const override;
    bool freezes() const override { return unavailableReason().isEmpty(); }
    void freeze(std::function<void(QList<FrozenScreen>)> done) override;
    QList<QRect> windowFrames() const override;
    void capture(CaptureMode mode, QWidget* parent, std::function<void(CaptureOutcome)> done) override;

    // Every screen now, without waiting.
    static QList<FrozenScreen> grabScreens();

private:
    AreaPicker m_picker;
    QObject* m_context;  // ends pending timers with this object
};

} // namespace Platform
