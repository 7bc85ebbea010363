/*
 * Passes settings through to a suite; without one, reads give no value and writes are dropped, and
 * an invalid value becomes a removal.
 */
#include "Inkwen/Settings/SuiteStore.h"

#include "ToolKit/Settings/DefaultsStore.h"

namespace Inkwen {

QVariant SuiteStore::object(const QString& key) const { return m_suite ? m_suite->object(key) : QVariant(); }

void SuiteStore::set(const QVariant& value, const QString& key)
{
    if (!m_suite)
        return;
    if (value.isValid())
        m_suite->set(value, key);
    else
        m_suite->removeObject(key);
}

} // namespace Inkwen
