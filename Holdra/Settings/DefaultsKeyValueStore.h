#pragma once

#include "Holdra/Settings/KeyValueStore.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <memory>

namespace Holdra {

// The shelf's settings on a settings suite ("com.tavrel.holdra").
class DefaultsKeyValueStore : public KeyValueStore {
public:
    explicit DefaultsKeyValueStore(std::shared_ptr<ToolKit::DefaultsStore> defaults)
        : m_defaults(std::move(defaults))
    {
    }

    QVariant value(const QString& key) const override { return m_defaults->object(key); }
    void set(const QVariant& value, const QString& key) override
    {
        // An empty value would remove the key; nothing here removes keys.
        if (value.isValid())
            m_defaults->set(value, key);
    }

private:
    std::shared_ptr<ToolKit::DefaultsStore> m_defaults;
};

} // namespace Holdra
