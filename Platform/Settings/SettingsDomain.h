#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <memory>

namespace Platform {

// One settings domain ("com.tavrel.kesp", "com.tavrel.photrel"): a typed JSON
// file under the XDG config folder, read once and written atomically on
// every change. A damaged file is read as far as it goes and set aside as
// "<name>.damaged.json" (or a free "<name>.damaged 2.json", …) before the
// first change is written; it is never written over. Safe to use from any
// thread.
class SettingsDomain {
public:
    // The process's one object for this domain; the same object on every call.
    static std::shared_ptr<SettingsDomain> named(const QString& domain);

    // A domain kept in a file of the caller's choosing (tests).
    explicit SettingsDomain(QString filePath);

    QString filePath() const { return m_path; }
    QVariant value(const QString& key) const;
    // An invalid QVariant removes the key.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    QStringList keys() const;

    // The folder that holds every domain's file.
    static QString folder();

private:
    void load();
    bool save();

    QString m_path;
    mutable QMutex m_lock;
    QHash<QString, QVariant> m_values;
    bool m_damaged = false;  // the file on disk is to be set aside before it is written
};

} // namespace Platform
