#include "Photrel/SelfTest/TickRecord.h"

#include <algorithm>

namespace Photrel::SelfTest {

void TickRecord::start()
{
    clock.start();
    own.restart();
    previousNs = 0;
    longestNs = 0;
    previousBusy = 0;
    busiest = 0;
    ticks = 0;
}

void TickRecord::noteTick()
{
    const qint64 now = clock.nsecsElapsed();
    longestNs = std::max(longestNs, now - previousNs);
    previousNs = now;
    const double busy = own.seconds();
    busiest = std::max(busiest, busy - previousBusy);
    previousBusy = busy;
    ++ticks;
}

} // namespace Photrel::SelfTest
