#include "Platform/Time/TimerScheduler.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <limits>

namespace Platform {

Scheduler& Scheduler::system()
{
    // Made on first use, which is on the main thread in this program; it lives
    // on the main thread's event loop, where the catcher's timers belong.
    static TimerScheduler* scheduler = [] {
        auto* made = new TimerScheduler;
        if (auto* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *scheduler;
}

TimerScheduler::TimerScheduler(QObject* parent) : QObject(parent) {}

TimerScheduler::~TimerScheduler() { qDeleteAll(m_timers); }

Scheduler::Ticket TimerScheduler::after(double seconds, std::function<void()> work)
{
    const Ticket ticket = m_next++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    const double ms = std::isfinite(seconds) ? std::max(0.0, seconds * 1000.0) : 0.0;
    timer->setInterval(int(std::min(ms, double(std::numeric_limits<int>::max()))));
    connect(timer, &QTimer::timeout, this, [this, ticket, work = std::move(work)] {
        if (QTimer* spent = m_timers.take(ticket))
            spent->deleteLater();
        work();
    });
    m_timers.insert(ticket, timer);
    timer->start();
    return ticket;
}

void TimerScheduler::cancel(Ticket ticket)
{
    if (QTimer* timer = m_timers.take(ticket)) {
        timer->stop();
        timer->deleteLater();
    }
}

void TimerScheduler::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

const Clock& TimerScheduler::clock() const { return Clock::system(); }

} // namespace Platform
