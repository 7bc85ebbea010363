#pragma once

#include "Inkwen/Settings/SettingsStore.h"

#include <QHash>

namespace Inkwen {

// Settings in memory, each value kept exactly as it was handed in.
class MemoryStore : public SettingsStore {
public:
    QVariant object(const QString& key) const override { return values.value(key); }
    void set(const QVariant& value, const QString& key) override
    {
        if (value.isValid())
            values.insert(key, value);
        else
            values.remove(key);
    }

    QHash<QString, QVariant> values;
};

} // namespace Inkwen
