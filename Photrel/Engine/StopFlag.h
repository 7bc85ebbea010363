#pragma once

#include <QMutex>

namespace Photrel {

// Asks the conversions of one run to stop. Shared between the model that
// raises it and the worker threads that read it; guarded by its own lock.
class StopFlag {
public:
    void raise();
    bool stopped() const;

private:
    mutable QMutex m_lock;
    bool m_stopped = false;
};

} // namespace Photrel
