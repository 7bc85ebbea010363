/*
 * Runs the area picker for one selection at a time. begin stores the completion, starts the picker
 * and takes the Escape key. The picker's answer arrives in finished, which gives the key back,
 * turns the picked area into a ScreenSelection and calls the completion. cancel only tells the
 * picker, so it needs no clean-up of its own.
 */
#include "Lexmond/Overlay/SelectionOverlay.h"

#include "Lexmond/Capture/GrabCapture.h"
#include "Lexmond/Overlay/OverlayArt.h"

#include "ToolKit/HotKeys/HotKeys.h"

#include <QPainter>
#include <QWidget>

namespace Lexmond {
namespace {

// The owner, the key code and the 0 must be the same when registering and unregistering.
const QString owner = QStringLiteral("lexmond");
constexpr qint64 escapeKey = 53;

} // namespace

SelectionOverlay::SelectionOverlay(ToolKit::HotKeys& hotKeys, bool showWindows)
    : m_hotKeys(hotKeys)
    , m_showWindows(showWindows)
{
}

SelectionOverlay::~SelectionOverlay()
{
    *m_alive = false;
    if (isShowing())
        m_hotKeys.unregister(owner, escapeKey, 0);
}

void SelectionOverlay::begin(const QList<Platform::FrozenScreen>& screens, QPointF pointer, Completion completion)
{
    // With no screens the completion is dropped uncalled, so a caller must not wait for it.
    if (isShowing() || screens.isEmpty())
        return;
    m_completion = std::move(completion);
    Platform::AreaPicker::Options options;
    // The cast gives null when the device isn't a widget, and the texts then go unreported.
    options.art = [](QPainter& painter, const QSizeF& size, const Platform::PickerWindow::State& state) {
        // The painter paints one of the picker's windows.
        OverlayArt{state.selection, state.cursor, true}.paint(painter, size,
                                                               dynamic_cast<const QWidget*>(painter.device()));
    };
    options.minimum = 4;
    options.showWindows = m_showWindows;
    m_picker.begin(screens, options, pointer, [this](std::optional<Platform::AreaPicker::Picked> picked) {
        finished(picked);
    });
    // Whether the desktop gives Escape to us changes nothing: the windows take it too.
    std::weak_ptr<bool> alive = m_alive;
    // The callback holds only a weak reference. Once the overlay is gone the lock fails, and
    // cancel is not called on a dead object.
    m_hotKeys.registerKey(escapeKey, 0, owner, [this, alive] {
        if (alive.lock())
            cancel();
    });
}

void SelectionOverlay::cancel() { m_picker.cancel(); }

void SelectionOverlay::finished(std::optional<Platform::AreaPicker::Picked> picked)
{
    m_hotKeys.unregister(owner, escapeKey, 0);
    // Moved to a local first, so nothing the completion does to this overlay can replace the
    // function while it runs. A moved-from std::function has no certain state, hence the explicit
    // clearing.
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    if (!completion)
        return;
    // The index is tested before at(), which requires one in range. A bad index ends like a
    // cancelled pick.
    if (!picked || picked->screen < 0 || picked->screen >= m_picker.screens().size()) {
        completion(std::nullopt);
        return;
    }
    const Platform::FrozenScreen& screen = m_picker.screens().at(picked->screen);
    // Only the screen's frame is flipped to y up; the picked rectangle and the view size are
    // passed on unflipped.
    const QRectF frame = GrabCapture::bottomUp(QRectF(screen.frame), GrabCapture::mainScreenHeight());
    completion(ScreenSelection::make(screen.displayId, QRectF(picked->rect), QSizeF(picked->viewSize), frame));
}

} // namespace Lexmond
