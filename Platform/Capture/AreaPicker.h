#pragma once

#include "Platform/Capture/FrozenScreen.h"
#include "Platform/Capture/PickerWindow.h"

#include <QList>
#include <QPointer>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

namespace Platform {

// The frozen-screen area picker: one PickerWindow per screen, each showing
// what its screen showed when the capture began, so what the user picks is
// exactly what is cut and none of our own windows are in it. Ends once per
// begin, with the chosen rectangle or with nothing. Main thread only.
class AreaPicker {
public:
    struct Picked {
        int screen = 0;  // index into the screens begin() was given
        QRect rect;      // in that screen's window, origin top left, whole numbers
        QSize viewSize;  // that window's size
    };
    struct Options {
        PickerWindow::Art art;      // none: PickerWindow::plainArt
        QList<QRect> windowFrames;  // desktop frame, top-most first; empty: areas only
        qreal minimum = 4;          // smaller drags are clicks
        bool showWindows = true;    // false leaves them unshown (drawing them into pictures)
    };

    AreaPicker() = default;
    ~AreaPicker();

    // Shows the picker; does nothing at all while it is already showing. The
    // window of the screen under the pointer takes the keyboard.
    void begin(const QList<FrozenScreen>& screens, const Options& options, QPointF pointer,
               std::function<void(std::optional<Picked>)> completion);
    // Ends the picker and calls the completion once; nothing when not showing.
    void finish(std::optional<QRect> rect, int screen, QSize viewSize);
    void cancel() { finish(std::nullopt, -1, {}); }

    bool isShowing() const { return !m_windows.isEmpty(); }
    const QList<FrozenScreen>& screens() const { return m_screens; }
    QList<PickerWindow*> windows() const;

    AreaPicker(const AreaPicker&) = delete;
    AreaPicker& operator=(const AreaPicker&) = delete;

private:
    QList<QPointer<PickerWindow>> m_windows;
    QList<FrozenScreen> m_screens;
    std::function<void(std::optional<Picked>)> m_completion;
};

} // namespace Platform
