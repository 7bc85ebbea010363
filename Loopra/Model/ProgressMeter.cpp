/*
 * Filters progress values under a lock and delivers them outside it, so a slow receiver holds up
 * no other note().
 */
#include "Loopra/Model/ProgressMeter.h"

#include <QMutexLocker>

namespace Loopra {

void ProgressMeter::note(double value)
{
    {
        QMutexLocker locked(&m_lock);
        if (value < 1 && value < m_last + 0.005)
            return;
        m_last = value;
    }
    if (m_deliver)
        m_deliver(value);
}

} // namespace Loopra
