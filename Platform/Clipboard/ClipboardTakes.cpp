#include "Platform/Clipboard/ClipboardTakes.h"

#include "Platform/Threads/ReceiverLink.h"
#include "Platform/X11/SelectionClock.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace Platform {

ClipboardTakes::ClipboardTakes(std::shared_ptr<ReceiverLink> link, QCoreApplication* app)
    : QObject(app)
    , m_link(std::move(link))
    , m_clock(X11::SelectionClock::start())
{
    m_link->bind(this);
}

ClipboardTakes::~ClipboardTakes()
{
    // Nothing is handed over after this; what was posted goes with this.
    m_link->cut();
}

void ClipboardTakes::afterCatchingUp(std::function<void()> work)
{
    if (m_clock)
        m_clock->afterCatchingUp(std::move(work));
    else
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

} // namespace Platform
