#include "Platform/Clipboard/ClipboardTakes.h"

#include "Platform/Threads/ReceiverLink.h"
#include "Platform/X11/SelectionClock.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace Platform {

QPointer<ClipboardTakes> ClipboardTakes::make(std::shared_ptr<ReceiverLink> link, QCoreApplication* app)
{
    auto* takes = new ClipboardTakes(std::move(link));
    // Pushed from whichever thread made it; a parent must be on the thread
    // that sets it, so the application's end deletes it as it would a child.
    takes->moveToThread(app->thread());
    QPointer<ClipboardTakes> made(takes);
    QObject::connect(app, &QObject::destroyed, [made] { delete made.data(); });
    return made;
}

ClipboardTakes::ClipboardTakes(std::shared_ptr<ReceiverLink> link) : m_link(std::move(link))
{
    m_link->bind(this);
}

ClipboardTakes::~ClipboardTakes()
{
    // Nothing is handed over after this; what was posted goes with this.
    m_link->cut();
}

void ClipboardTakes::start()
{
    if (m_started)
        return;
    m_started = true;
    m_clock = X11::SelectionClock::start();
}

void ClipboardTakes::afterCatchingUp(std::function<void()> work)
{
    start();
    if (m_clock)
        m_clock->afterCatchingUp(std::move(work));
    else
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

} // namespace Platform
