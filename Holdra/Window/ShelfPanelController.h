#pragma once

#include "Holdra/Panel/ScreenShape.h"
#include "Holdra/Panel/ShelfActions.h"

#include <QPointer>
#include <QRect>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QPropertyAnimation;

namespace Platform {
class Scheduler;
class Screens;
}

namespace Holdra {

class Prefs;
class Previewer;
class ShelfPanel;
class ShelfState;
class ShelfStore;

// Builds the shelf's window once, places it at the edge of the screen under
// the pointer, slides it in and out. It never decides when: the shelf
// controller does. Frames are worked out in the shelf's y-up frame and
// turned into Qt's at the window.
class ShelfPanelController {
public:
    ShelfPanelController(ShelfStore& store, Prefs& prefs, ShelfState& state, std::shared_ptr<Platform::Screens> screens,
                         std::shared_ptr<Platform::Scheduler> scheduler, bool animate);
    ~ShelfPanelController();

    // Copied into the views when the window is built.
    ShelfActions actions;
    std::function<bool(const QMimeData& drop)> onDrop = [](const QMimeData&) { return false; };
    std::function<bool(int qtKey, Qt::KeyboardModifiers modifiers)> onKey = [](int, Qt::KeyboardModifiers) {
        return false;
    };
    Previewer* previewer = nullptr;
    // The whole frame of the screen the panel was last placed on.
    std::optional<QRectF> home;

    ShelfPanel* panel() const { return m_panel; }
    bool isVisible() const { return m_visible; }
    int turn() const { return m_turn; }

    void show();
    void hide();
    void tearDown();
    // The window frame on a screen, at the current edge, size and count (y-up).
    QRectF frame(const ScreenShape& shape) const;
    // Moves a visible window to a frame (y-up) over the glide's time.
    void glide(const QRectF& frame);
    // The window's frame now, in the y-up frame: where the slides last put it.
    QRectF currentFrame() const;

    static constexpr double slideInSeconds = 0.22;
    static constexpr double slideOutSeconds = 0.18;
    static constexpr double glideSeconds = 0.18;

private:
    ShelfPanel* makePanel();
    void animate(const QRectF& frame, double opacity, double seconds, bool easeOut);
    void place(const QRect& geometry);
    qreal span() const;

    ShelfStore& m_store;
    Prefs& m_prefs;
    ShelfState& m_state;
    std::shared_ptr<Platform::Screens> m_screens;
    std::shared_ptr<Platform::Scheduler> m_scheduler;
    bool m_animate;
    QPointer<ShelfPanel> m_panel;
    QRect m_placed;
    bool m_visible = false;
    int m_turn = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Holdra
