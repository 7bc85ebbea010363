#pragma once

#include "ToolKit/Settings/DefaultsStore.h"

#include <memory>

namespace Platform {
class SettingsDomain;
}

namespace ToolKit {

// A settings domain on disk (the standard domain or a tool's suite).
class FileDefaults : public DefaultsStore {
public:
    explicit FileDefaults(std::shared_ptr<Platform::SettingsDomain> domain);

    QVariant object(const QString& key) const override;
    void set(const QVariant& value, const QString& key) override;
    void removeObject(const QString& key) override;

    QString filePath() const;

private:
    std::shared_ptr<Platform::SettingsDomain> m_domain;
};

} // namespace ToolKit
