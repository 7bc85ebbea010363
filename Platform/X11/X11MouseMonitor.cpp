#include "Platform/X11/X11MouseMonitor.h"

namespace Platform::X11 {

X11MouseMonitor::X11MouseMonitor(std::shared_ptr<DragWatcher> watcher, QObject* parent)
    : QObject(parent), m_watcher(std::move(watcher))
{
}

X11MouseMonitor::~X11MouseMonitor() { remove(); }

QString X11MouseMonitor::unavailableReason() const
{
    if (m_watcher->isRunning())
        return {};
    if (!m_watcher->unavailableReason().isEmpty())
        return m_watcher->unavailableReason();
    // Not tried yet: ask once, so a desktop without X11 says why before anyone installs.
    if (!m_watcher->start())
        return m_watcher->unavailableReason();
    return {};
}

bool X11MouseMonitor::install(Handler handler)
{
    if (!handler || !m_watcher->start())
        return false;
    const bool first = !m_handler;
    m_handler = std::move(handler);
    if (!first)
        return true;
    DragWatcher* watcher = m_watcher.get();
    m_connections = {
        connect(watcher, &DragWatcher::leftButtonPressed, this, [this] { deliver(Event::leftDown); }),
        connect(watcher, &DragWatcher::leftButtonReleased, this, [this] { deliver(Event::leftUp); }),
        connect(watcher, &DragWatcher::pointerDragged, this, [this] { deliver(Event::leftDragged); }),
        // What the drag carries comes after its first moves: each answer of
        // its source is another look, even when the pointer has come to rest.
        connect(watcher, &DragWatcher::urlsRead, this,
                [this, watcher] {
                    if (watcher->leftButtonDown())
                        deliver(Event::leftDragged);
                }),
        connect(watcher, &DragWatcher::targetsRead, this,
                [this, watcher] {
                    if (watcher->leftButtonDown())
                        deliver(Event::leftDragged);
                }),
    };
    return true;
}

void X11MouseMonitor::remove()
{
    if (!m_handler)
        return;
    m_handler = nullptr;
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // The watcher stays running: the drag pasteboard still counts its changes.
}

void X11MouseMonitor::deliver(Event event)
{
    if (!m_handler)
        return;
    const Handler handler = m_handler;
    handler(event);
}

} // namespace Platform::X11
