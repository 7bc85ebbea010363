#include "ToolKit/Settings/FileDefaults.h"

#include "Platform/Settings/SettingsDomain.h"

namespace ToolKit {

FileDefaults::FileDefaults(std::shared_ptr<Platform::SettingsDomain> domain)
    : m_domain(std::move(domain))
{
}

QVariant FileDefaults::object(const QString& key) const { return m_domain->value(key); }
void FileDefaults::set(const QVariant& value, const QString& key) { m_domain->setValue(key, value); }
void FileDefaults::removeObject(const QString& key) { m_domain->remove(key); }
QString FileDefaults::filePath() const { return m_domain->filePath(); }

} // namespace ToolKit
