#include "Catch/Catcher/CatcherSettings.h"

#include <algorithm>

namespace Catch {

CatcherSettings::CatcherSettings(std::shared_ptr<ToolKit::DefaultsStore> defaults, QString enabledKey)
    : m_defaults(std::move(defaults)), m_enabledKey(std::move(enabledKey))
{
}

bool CatcherSettings::flag(const QString& key) const
{
    const QVariant stored = m_defaults->object(key);
    return stored.typeId() == QMetaType::Bool ? stored.toBool() : true;
}

bool CatcherSettings::enabled() const { return flag(m_enabledKey); }

void CatcherSettings::setEnabled(bool on) { m_defaults->set(on, m_enabledKey); }

QStringList CatcherSettings::mutedApps() const { return m_defaults->stringArray(mutedKey()).value_or(QStringList()); }

void CatcherSettings::setMutedApps(const QStringList& identifiers)
{
    QStringList distinct = identifiers;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    m_defaults->set(distinct, mutedKey());
}

std::optional<QDateTime> CatcherSettings::pausedUntil() const
{
    const QVariant stored = m_defaults->object(pausedKey());
    if (stored.typeId() != QMetaType::QDateTime || !stored.toDateTime().isValid())
        return std::nullopt;
    return stored.toDateTime();
}

void CatcherSettings::setPausedUntil(const std::optional<QDateTime>& until)
{
    if (until)
        m_defaults->set(*until, pausedKey());
    else
        m_defaults->removeObject(pausedKey());
}

bool CatcherSettings::softFocus() const { return flag(softFocusKey()); }

void CatcherSettings::setSoftFocus(bool on) { m_defaults->set(on, softFocusKey()); }

CatchLook CatcherSettings::look() const
{
    const QVariant stored = m_defaults->object(lookKey());
    return stored.typeId() == QMetaType::QString && stored.toString() == CatchLooks::rawValue(CatchLook::quiet)
               ? CatchLook::quiet
               : CatchLook::chip;
}

void CatcherSettings::setLook(CatchLook look) { m_defaults->set(CatchLooks::rawValue(look), lookKey()); }

} // namespace Catch
