#include "Loopra/SelfTest/ConditionWait.h"

#include "Loopra/SelfTest/SelfTest.h"

#include <QDeadlineTimer>
#include <QThread>

namespace Loopra::SelfTest {

bool waitUntil(const std::function<bool()>& condition, double limit)
{
    const QDeadlineTimer deadline(static_cast<qint64>(limit * 1000), Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        // The hop to the main thread can take a while: look at the clock
        // again there, right before the condition.
        const bool held = onMain([&] { return !deadline.hasExpired() && condition(); });
        if (held)
            return true;
        QThread::msleep(conditionPoll);
    }
    return false;
}

} // namespace Loopra::SelfTest
