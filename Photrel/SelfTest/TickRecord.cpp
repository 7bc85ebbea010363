#include "Photrel/SelfTest/TickRecord.h"

#include <algorithm>

namespace Photrel::SelfTest {

void TickRecord::start()
{
    clock.start();
    previousNs = 0;
    longestNs = 0;
    ticks = 0;
}

void TickRecord::noteTick()
{
    const qint64 now = clock.nsecsElapsed();
    longestNs = std::max(longestNs, now - previousNs);
    previousNs = now;
    ++ticks;
}

} // namespace Photrel::SelfTest
