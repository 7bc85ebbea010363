#pragma once

#include "Lexmond/Capture/ScreenSelection.h"

#include "Platform/Capture/AreaPicker.h"

#include <functional>
#include <optional>

namespace ToolKit {
class HotKeys;
}

namespace Lexmond {

// The grabber's area picker: one window per screen over the screen's frozen
// picture, dimmed, with a crosshair and a hint. It ends once per begin, with
// a selection or with nothing (a click, a right click, Escape, or an area
// under 4 × 4 points). Escape is also held as a desktop shortcut while it
// shows, so it cancels even when another window has the keyboard.
// Main thread only.
class SelectionOverlay {
public:
    using Completion = std::function<void(std::optional<ScreenSelection>)>;

    // The shortcut registry the Escape key goes through, and whether the
    // windows are shown (pictures draw them unshown).
    explicit SelectionOverlay(ToolKit::HotKeys& hotKeys, bool showWindows = true);
    ~SelectionOverlay();

    // Shows the overlay over these screens; nothing at all while it shows
    // (the first completion stays). The pointer is in Qt's desktop frame.
    void begin(const QList<Platform::FrozenScreen>& screens, QPointF pointer, Completion completion);
    // Ends the overlay with nothing; nothing when it is not showing.
    void cancel();
    bool isShowing() const { return m_picker.isShowing(); }

    const Platform::AreaPicker& picker() const { return m_picker; }
    const QList<Platform::FrozenScreen>& screens() const { return m_picker.screens(); }

    SelectionOverlay(const SelectionOverlay&) = delete;
    SelectionOverlay& operator=(const SelectionOverlay&) = delete;

private:
    void finished(std::optional<Platform::AreaPicker::Picked> picked);

    ToolKit::HotKeys& m_hotKeys;
    bool m_showWindows;
    Platform::AreaPicker m_picker;
    Completion m_completion;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Lexmond
