#pragma once

#include <QString>
#include <QVariant>

namespace Inkwen {

// The two operations the editor's settings go through: the tool's settings
// suite in use, a MemoryStore for self-tests, previews and pictures.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // An invalid QVariant when the key has no value.
    virtual QVariant object(const QString& key) const = 0;
    // An invalid QVariant removes the key.
    virtual void set(const QVariant& value, const QString& key) = 0;
};

} // namespace Inkwen
