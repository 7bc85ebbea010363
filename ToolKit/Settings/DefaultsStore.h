#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace ToolKit {

// The settings contract: what a tool's settings model reads and writes through,
// so a self-test can hand it a MemoryDefaults instead of the user's settings.
// Stores keep values with their types; the typed reads follow one set of rules
// for every store (a stored "YES" is true, "+42" is 42, 4.9 is 4).
class DefaultsStore {
public:
    virtual ~DefaultsStore() = default;

    // The stored value, or an invalid QVariant for none.
    virtual QVariant object(const QString& key) const = 0;
    // An invalid QVariant removes the key.
    virtual void set(const QVariant& value, const QString& key) = 0;
    virtual void removeObject(const QString& key) = 0;

    std::optional<QString> string(const QString& key) const;
    std::optional<QStringList> stringArray(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    bool boolean(const QString& key) const;
    qint64 integer(const QString& key) const;
    double number(const QString& key) const;
};

} // namespace ToolKit
