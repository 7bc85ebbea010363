#pragma once

#include "Inkwen/Settings/SettingsStore.h"

#include <memory>

namespace ToolKit {
class DefaultsStore;
}

namespace Inkwen {

// The editor's settings in a settings suite of the tool framework (the typed
// settings file keeps each value's type).
class SuiteStore : public SettingsStore {
public:
    explicit SuiteStore(std::shared_ptr<ToolKit::DefaultsStore> suite) : m_suite(std::move(suite)) {}
    QVariant object(const QString& key) const override;
    void set(const QVariant& value, const QString& key) override;

private:
    std::shared_ptr<ToolKit::DefaultsStore> m_suite;
};

} // namespace Inkwen
