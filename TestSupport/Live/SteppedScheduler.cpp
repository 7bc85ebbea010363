#include "SteppedScheduler.h"

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace TestSupport {

double SteppedScheduler::SkippedClock::seconds() const
{
    return Platform::Clock::system().seconds() + skipped.load();
}

QDateTime SteppedScheduler::SkippedClock::now() const
{
    return Platform::Clock::system().now().addMSecs(qint64(std::llround(skipped.load() * 1000.0)));
}

std::shared_ptr<SteppedScheduler> SteppedScheduler::make()
{
    return std::shared_ptr<SteppedScheduler>(new SteppedScheduler, [](SteppedScheduler* scheduler) {
        if (QThread::currentThread() == scheduler->thread())
            delete scheduler;
        else
            QMetaObject::invokeMethod(scheduler, [scheduler] { delete scheduler; }, Qt::QueuedConnection);
    });
}

SteppedScheduler::SteppedScheduler(QObject* parent) : QObject(parent) {}

SteppedScheduler::~SteppedScheduler()
{
    for (const Item& item : std::as_const(m_items))
        delete item.timer;
}

Platform::Scheduler::Ticket SteppedScheduler::after(double seconds, std::function<void()> work)
{
    const double delay = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    Item item{m_next++, m_clock.seconds() + delay, std::move(work), new QTimer(this)};
    item.timer->setSingleShot(true);
    item.timer->setTimerType(Qt::PreciseTimer);
    connect(item.timer, &QTimer::timeout, this, [this, ticket = item.ticket] { run(ticket); });
    arm(item);
    m_items.append(std::move(item));
    return m_items.last().ticket;
}

void SteppedScheduler::cancel(Ticket ticket)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].ticket == ticket) {
            m_items[i].timer->deleteLater();
            m_items.removeAt(i);
            return;
        }
    }
}

void SteppedScheduler::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void SteppedScheduler::skip(double seconds)
{
    const double end = m_clock.seconds() + std::max(0.0, seconds);
    for (;;) {
        // The earliest item due by the end, the first armed among equal times;
        // the clock stands at its time while it runs.
        const auto next = std::min_element(m_items.begin(), m_items.end(),
                                           [](const Item& a, const Item& b) { return a.due < b.due; });
        if (next == m_items.end() || next->due > end)
            break;
        m_clock.skipped = m_clock.skipped.load() + std::max(0.0, next->due - m_clock.seconds());
        run(next->ticket);
    }
    m_clock.skipped = m_clock.skipped.load() + std::max(0.0, end - m_clock.seconds());
    for (Item& item : m_items)
        arm(item);
}

void SteppedScheduler::arm(Item& item)
{
    const double ms = std::max(0.0, (item.due - m_clock.seconds()) * 1000.0);
    item.timer->start(int(std::min(std::ceil(ms), double(std::numeric_limits<int>::max()))));
}

void SteppedScheduler::run(Ticket ticket)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [ticket](const Item& item) { return item.ticket == ticket; });
    if (found == m_items.end())
        return;
    Item item = std::move(*found);
    m_items.erase(found);
    item.timer->deleteLater();
    item.work();
}

} // namespace TestSupport
