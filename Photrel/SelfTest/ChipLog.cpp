/*
 * Passes each call on to the inner log under one lock, so lines from two threads don't mix and no
 * failure is lost from the count.
 */
#include "Photrel/SelfTest/ChipLog.h"

namespace Photrel::SelfTest {

bool ChipLog::check(const QString& name, bool passed, const QString& detail)
{
    const QMutexLocker held(&m_lock);
    return m_log.check(QStringLiteral("chip: ") + name, passed, detail);
}

void ChipLog::info(const QString& text)
{
    const QMutexLocker held(&m_lock);
    m_log.info(text);
}

int ChipLog::failures()
{
    const QMutexLocker held(&m_lock);
    return m_log.failures();
}

} // namespace Photrel::SelfTest
