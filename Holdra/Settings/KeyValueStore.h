#pragma once

#include <QString>
#include <QVariant>

namespace Holdra {

// The shelf's two-operation settings store: met by the tool's settings suite
// in the program (DefaultsKeyValueStore) and by MemoryStore in self-tests,
// sample scenes and previews. Values keep their own types.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // The stored value, or an invalid QVariant for none.
    virtual QVariant value(const QString& key) const = 0;
    // Stores the value under the key; nothing removes a key.
    virtual void set(const QVariant& value, const QString& key) = 0;
};

} // namespace Holdra
