/*
 * Passes left-button events from the mouse monitor to onEvent and sorts what a drag carries into
 * files, other or nothing. A press brings the pasteboard's change count and a drag brings the
 * time, while look() reads the pasteboard only when called. Events flow between a successful
 * start() and stop().
 */
#include "Holdra/Panel/DragMonitor.h"

#include "Holdra/Shelf/Incoming.h"
#include "Platform/Input/MouseMonitor.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/Time/Clock.h"

#include <QMimeData>

namespace Holdra {

DragMonitor::DragMonitor(std::shared_ptr<Platform::MouseMonitor> mouse,
                         std::shared_ptr<Platform::Pasteboard> pasteboard, const Platform::Clock& clock)
    : m_mouse(std::move(mouse)), m_pasteboard(std::move(pasteboard)), m_clock(clock)
{
}

// The installed callback captures this, so it has to be removed before the object goes.
DragMonitor::~DragMonitor() { stop(); }

bool DragMonitor::start()
{
    if (m_started)
        return true;
    if (!m_mouse)
        return false;
    m_started = m_mouse->install([this](Platform::MouseMonitor::Event event) {
        switch (event) {
        case Platform::MouseMonitor::Event::leftDown:
            // This count is the baseline for DragWatcher: if it is 7 at the press, a later look
            // that still sees 7 means no new drag, and 8 means one began.
            onEvent({Event::Kind::down, m_pasteboard ? m_pasteboard->changeCount() : 0, 0});
            break;
        case Platform::MouseMonitor::Event::leftDragged:
            onEvent({Event::Kind::dragged, 0, m_clock.seconds()});
            break;
        case Platform::MouseMonitor::Event::leftUp:
            onEvent({Event::Kind::up, 0, 0});
            break;
        case Platform::MouseMonitor::Event::moved:
            break;
        }
    });
    return m_started;
}

void DragMonitor::stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_mouse->remove();
}

QString DragMonitor::unavailableReason() const { return m_mouse ? m_mouse->unavailableReason() : QString(); }

DragWatcher::Look DragMonitor::look() const
{
    if (!m_pasteboard)
        return {};
    // Braces evaluate left to right, so the count is read before the types.
    return {m_pasteboard->changeCount(), content(m_pasteboard->types())};
}

DragWatcher::Content DragMonitor::content(const QStringList& types)
{
    if (types.isEmpty())
        return DragWatcher::Content::nothing;
    // One file type is enough, whatever other types come with it.
    if (types.contains(Platform::PasteboardType::fileURL()) || types.contains(Platform::PasteboardType::directSave()))
        return DragWatcher::Content::files;
    return DragWatcher::Content::other;
}

DragWatcher::Content DragMonitor::content(const QMimeData& data)
{
    if (data.formats().isEmpty())
        return DragWatcher::Content::nothing;
    return Incoming::isFileDrag(data) ? DragWatcher::Content::files : DragWatcher::Content::other;
}

} // namespace Holdra
