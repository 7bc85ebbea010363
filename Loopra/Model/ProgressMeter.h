#pragma once

#include <QMutex>

#include <functional>

namespace Loopra {

// Passes an export's progress on, thinned out: a value gets through when it
// is at least 0.005 above the last one passed, or when it is 1 or more.
// note() is called on the engine's threads; `deliver` is given each value
// that gets through and hands it to the main thread.
class ProgressMeter {
public:
    explicit ProgressMeter(std::function<void(double)> deliver) : m_deliver(std::move(deliver)) {}

    void note(double value);

private:
    QMutex m_lock;
    double m_last = -1;
    std::function<void(double)> m_deliver;
};

} // namespace Loopra
