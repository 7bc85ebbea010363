#include "Platform/Time/ManualScheduler.h"

#include <cmath>

namespace Platform {
namespace {

// Sums of decimal steps (0.2 + 0.15) miss their target by a rounding error;
// work due within this much of the end still runs.
constexpr double kSlack = 1e-9;

} // namespace

Scheduler::Ticket ManualScheduler::after(double seconds, std::function<void()> work)
{
    QMutexLocker locker(&m_lock);
    const double delay = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    const Ticket ticket = m_next++;
    m_items.append({ticket, m_clock.seconds() + delay, std::move(work)});
    return ticket;
}

void ManualScheduler::cancel(Ticket ticket)
{
    QMutexLocker locker(&m_lock);
    m_items.removeIf([ticket](const Item& item) { return item.ticket == ticket; });
}

void ManualScheduler::post(std::function<void()> work)
{
    QMutexLocker locker(&m_lock);
    m_posted.append(std::move(work));
}

int ManualScheduler::pending() const
{
    QMutexLocker locker(&m_lock);
    return int(m_items.size());
}

int ManualScheduler::posted() const
{
    QMutexLocker locker(&m_lock);
    return int(m_posted.size());
}

bool ManualScheduler::runPosted()
{
    bool ran = false;
    for (;;) {
        std::function<void()> work;
        {
            QMutexLocker locker(&m_lock);
            if (m_posted.isEmpty())
                return ran;
            work = m_posted.takeFirst();
        }
        work();
        ran = true;
    }
}

void ManualScheduler::advance(double seconds)
{
    const double end = m_clock.seconds() + (seconds > 0 ? seconds : 0.0);
    for (;;) {
        runPosted();
        Item next;
        {
            QMutexLocker locker(&m_lock);
            // The earliest due item; the list is in arming order, so the first
            // of equal times wins.
            qsizetype best = -1;
            for (qsizetype i = 0; i < m_items.size(); ++i) {
                if (m_items[i].due <= end + kSlack && (best < 0 || m_items[i].due < m_items[best].due))
                    best = i;
            }
            if (best < 0)
                break;
            next = m_items.takeAt(best);
        }
        m_clock.advanceTo(next.due);
        next.work();
    }
    m_clock.advanceTo(end);
    runPosted();
}

} // namespace Platform
