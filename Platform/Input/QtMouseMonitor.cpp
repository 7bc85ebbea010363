#include "Platform/Input/QtMouseMonitor.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

#include <optional>

namespace Platform {

QtMouseMonitor::QtMouseMonitor(QObject* parent) : QObject(parent) {}

QtMouseMonitor::~QtMouseMonitor() { remove(); }

QString QtMouseMonitor::unavailableReason() const
{
    return QCoreApplication::instance() ? QString() : QStringLiteral("The program has no application object yet.");
}

bool QtMouseMonitor::install(Handler handler)
{
    auto* app = QCoreApplication::instance();
    if (!app || !handler)
        return false;
    if (!m_handler)
        app->installEventFilter(this);
    m_handler = std::move(handler);
    return true;
}

void QtMouseMonitor::remove()
{
    if (!m_handler)
        return;
    m_handler = nullptr;
    if (auto* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool QtMouseMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // Every mouse event passes the application filter once per receiver
    // (window, then widget); only the window's copy counts.
    if (!m_handler || !qobject_cast<QWindow*>(watched))
        return false;
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse)
        return false;
    std::optional<Event> kind;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton)
            kind = Event::leftDown;
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton)
            kind = Event::leftUp;
        break;
    case QEvent::MouseMove:
        kind = mouse->buttons().testFlag(Qt::LeftButton) ? Event::leftDragged : Event::moved;
        break;
    default:
        break;
    }
    if (kind) {
        const Handler handler = m_handler;
        handler(*kind);
    }
    return false;
}

} // namespace Platform
