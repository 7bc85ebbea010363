#pragma once

#include <QElapsedTimer>

namespace Photrel::SelfTest {

// The pause probe's record: the longest interval between two ticks of a
// repeating timer and the number of ticks.
struct TickRecord {
    QElapsedTimer clock;
    qint64 previousNs = 0;
    qint64 longestNs = 0;
    int ticks = 0;

    void start();
    void noteTick();
};

} // namespace Photrel::SelfTest
