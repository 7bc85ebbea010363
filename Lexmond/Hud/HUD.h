#pragma once

#include "Lexmond/Hud/HUDMessage.h"

#include "Platform/Motion/Animator.h"
#include "Platform/Time/Scheduler.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <memory>



namespace Lexmond {

// The small note the grabber shows after a grab, beside the area the text
// came from. It never takes the keyboard, lets clicks through unless it has
// a button, and leaves by itself: 1.6 s after it appears, or 5 s with a
// button. A note without a button takes no input at all: clicks on it reach
// the window below. A new note replaces the one on screen at once. Its
// timers run on the scheduler it is given; its fades run on the shared
// motion engine and are skipped under reduce motion. Rectangles here are in the desktop frame with
// the origin at the bottom left of the main screen and y up. Main thread only.
class HUD {
public:
    static constexpr double fadeInSeconds = 0.12;
    static constexpr double shownSeconds = 1.6;
    static constexpr double shownWithButtonSeconds = 5;
    static constexpr double fadeOutSeconds = 0.35;

    explicit HUD(Platform::Scheduler& scheduler);
    ~HUD();

    void show(const HUDMessage& message, const QRectF& near);
    // Fades the note out; without one, only cancels a pending fade-out.
    void hide();
    // Removes the note at once.
    void dismiss();

    // The note on screen (fading out, it no longer counts).
    QWidget* panel() const { return m_panel; }
    bool hasPendingHide() const { return m_hideWork != 0; }
    // The fades' animated values; tests drive it on a clock of their own.
    Platform::Animator& motion() { return m_motion; }

    // The note's bottom-left corner for a note of that size beside the
    // rectangle, on the first of the screens' visible frames holding the
    // rectangle's centre (half-open), kept inside that frame.
    static QPointF origin(const QSizeF& size, const QRectF& near, const QList<QRectF>& screens);
    // The visible frames of the screens, in the desktop's screen order.
    static QList<QRectF> screenFrames();

    HUD(const HUD&) = delete;
    HUD& operator=(const HUD&) = delete;

private:
    // Whether notes fade: only where a compositor draws translucency, and
    // not when the user asked for less motion.
    bool fades() const;
    void applyOpacity();
    void remove(int key);

    Platform::Scheduler& m_scheduler;
    Platform::Animator m_motion;
    // Every note on screen (the current one and any fading out), by its
    // opacity's key in the motion engine.
    QHash<int, QPointer<QWidget>> m_notes;
    int m_nextKey = 0;
    int m_panelKey = -1;
    QPointer<QWidget> m_panel;
    Platform::Scheduler::Ticket m_hideWork = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Lexmond
