#include "Platform/Threads/EndOfRun.h"

#include "Platform/Threads/WorkPool.h"

#include <QDeadlineTimer>
#include <QThreadPool>

#include <algorithm>

namespace Platform {

void EndOfRun::close() { WorkPool::closeTheRun(); }

bool EndOfRun::settle(std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    const auto left = [&deadline] { return int(std::max<qint64>(0, deadline.remainingTime())); };
    bool ended = true;
    for (WorkPool* pool : WorkPool::ofTheRun())
        ended = pool->pool()->waitForDone(left()) && ended;
    return QThreadPool::globalInstance()->waitForDone(left()) && ended;
}

} // namespace Platform
