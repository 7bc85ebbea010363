#pragma once

#include "Platform/Capture/CaptureOutcome.h"
#include "Platform/Capture/FrozenScreen.h"

#include <QList>
#include <QRect>

#include <functional>
#include <memory>

class QWidget;

namespace Platform {

// Pictures of the screens. Where the desktop lets a program read the screen
// (X11), every screen can be frozen at once and an area or a window chosen on
// the frozen pictures with our own picker; where it does not (Wayland), the
// desktop's screenshot portal takes the picture and lets the user choose.
// Main thread only.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // Why nothing can be captured here, or empty.
    virtual QString unavailableReason() const = 0;
    // Whether freeze() works here; without it only capture() does.
    virtual bool freezes() const = 0;

    // Every screen as it is now, in the desktop's screen order. Our own
    // windows are in the pictures when they are on screen: hide them first.
    // Answers later, on the main thread; an empty list when the screens
    // cannot be read.
    virtual void freeze(std::function<void(QList<FrozenScreen>)> done) = 0;
    // The frames of the windows on screen, top-most first, in Qt's desktop
    // frame (logical pixels), window-manager decorations included.
    virtual QList<QRect> windowFrames() const = 0;

    // A picture of an area or a window the user chooses, or of the whole
    // screen under the pointer. The parent window is the one the user works
    // in (the portal places its dialogs over it); it may be null. Answers
    // exactly once, on the main thread.
    virtual void capture(CaptureMode mode, QWidget* parent, std::function<void(CaptureOutcome)> done) = 0;

    // The program's capture: X11's, the desktop portal's under Wayland, or an
    // in-memory stand-in when KESP_SCREEN_CAPTURE=memory (tests, self-tests).
    static std::unique_ptr<ScreenCapture> make();
};

} // namespace Platform
