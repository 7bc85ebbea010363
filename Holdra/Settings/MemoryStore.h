#pragma once

#include "Holdra/Settings/KeyValueStore.h"

#include <QHash>

namespace Holdra {

// Settings in memory only; a text "yes" stays a text, never a boolean.
class MemoryStore : public KeyValueStore {
public:
    QHash<QString, QVariant> values;

    QVariant value(const QString& key) const override { return values.value(key); }
    void set(const QVariant& value, const QString& key) override { values.insert(key, value); }
};

} // namespace Holdra
