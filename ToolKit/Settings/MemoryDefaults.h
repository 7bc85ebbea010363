#pragma once

#include "ToolKit/Settings/DefaultsStore.h"

#include <QHash>

namespace ToolKit {

// An in-memory settings store for self-tests; nothing reaches the disk.
class MemoryDefaults : public DefaultsStore {
public:
    QHash<QString, QVariant> values;

    QVariant object(const QString& key) const override { return values.value(key); }
    void set(const QVariant& value, const QString& key) override
    {
        if (value.isValid())
            values.insert(key, value);
        else
            values.remove(key);
    }
    void removeObject(const QString& key) override { values.remove(key); }
};

} // namespace ToolKit
