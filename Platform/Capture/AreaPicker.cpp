#include "Platform/Capture/AreaPicker.h"

namespace Platform {

AreaPicker::~AreaPicker()
{
    for (const QPointer<PickerWindow>& window : std::as_const(m_windows))
        delete window.data();
}

QList<PickerWindow*> AreaPicker::windows() const
{
    QList<PickerWindow*> list;
    for (const QPointer<PickerWindow>& window : m_windows)
        list.append(window.data());
    return list;
}

void AreaPicker::begin(const QList<FrozenScreen>& screens, const Options& options, QPointF pointer,
                       std::function<void(std::optional<Picked>)> completion)
{
    if (isShowing() || screens.isEmpty())
        return;
    m_completion = std::move(completion);
    m_screens = screens;
    for (int index = 0; index < screens.size(); ++index) {
        const FrozenScreen& screen = screens.at(index);
        QList<QRectF> windows;
        for (const QRect& frame : options.windowFrames) {
            if (frame.intersects(screen.frame))
                windows.append(QRectF(frame.translated(-screen.frame.topLeft())));
        }
        auto* window = new PickerWindow(screen, options.art, windows, options.minimum);
        QPointer<PickerWindow> guard(window);
        window->onFinish = [this, index, guard](std::optional<QRect> rect) {
            finish(rect, index, guard ? guard->size() : m_screens.value(index).frame.size());
        };
        m_windows.append(window);
        const bool underPointer = screen.frame.contains(pointer.toPoint());
        if (underPointer)
            window->setCursorPoint(pointer - QPointF(screen.frame.topLeft()));
        if (!options.showWindows)
            continue;
        window->show();
        window->raise();
        if (underPointer) {
            window->activateWindow();
            window->setFocus(Qt::OtherFocusReason);
            window->grabKeyboard();
        }
    }
}

void AreaPicker::finish(std::optional<QRect> rect, int screen, QSize viewSize)
{
    if (!isShowing())
        return;
    // The window whose event is being handled is freed on the next turn of the
    // event loop, not under its own feet.
    for (const QPointer<PickerWindow>& window : std::as_const(m_windows)) {
        if (!window)
            continue;
        window->onFinish = nullptr;
        window->releaseKeyboard();
        window->hide();
        window->deleteLater();
    }
    m_windows.clear();
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    if (!completion)
        return;
    if (rect && screen >= 0 && screen < m_screens.size())
        completion(Picked{screen, *rect, viewSize});
    else
        completion(std::nullopt);
}

} // namespace Platform
