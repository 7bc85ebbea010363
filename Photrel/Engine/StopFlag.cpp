#include "Photrel/Engine/StopFlag.h"

#include <QMutexLocker>

namespace Photrel {

void StopFlag::raise()
{
    const QMutexLocker locker(&m_lock);
    m_stopped = true;
}

bool StopFlag::stopped() const
{
    const QMutexLocker locker(&m_lock);
    return m_stopped;
}

} // namespace Photrel
