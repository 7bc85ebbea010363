#pragma once

#include "Platform/Time/ProcessorClock.h"

#include <QElapsedTimer>

namespace Photrel::SelfTest {

// The pause probe's record: the longest interval between two ticks of a
// repeating timer, the most processor time the ticking thread spent between
// two ticks (what it did itself, which a busy machine does not stretch), and
// the number of ticks. Started and ticked on one thread.
struct TickRecord {
    QElapsedTimer clock;
    Platform::ProcessorClock own{Platform::ProcessorClock::Scope::thread};
    qint64 previousNs = 0;
    qint64 longestNs = 0;
    double previousBusy = 0;
    double busiest = 0;
    int ticks = 0;

    void start();
    void noteTick();
};

} // namespace Photrel::SelfTest
