#include "Platform/Settings/SettingsDomain.h"

#include "Platform/Files/Paths.h"
#include "Platform/Files/SetAside.h"
#include "Platform/Files/StoreFile.h"
#include "Platform/Settings/TypedJson.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace Platform {

std::shared_ptr<SettingsDomain> SettingsDomain::named(const QString& domain)
{
    static QMutex lock;
    static QHash<QString, std::shared_ptr<SettingsDomain>> domains;
    const QMutexLocker locker(&lock);
    const QString path = QDir(folder()).filePath(domain + QStringLiteral(".json"));
    auto& slot = domains[path];
    if (!slot)
        slot = std::make_shared<SettingsDomain>(path);
    return slot;
}

QString SettingsDomain::folder()
{
    return QDir(Paths::configHome()).filePath(QStringLiteral("kesp"));
}

SettingsDomain::SettingsDomain(QString filePath)
    : m_path(std::move(filePath))
{
    load();
}

void SettingsDomain::load()
{
    // Anything we cannot take whole counts as damaged: it is read as far as
    // it goes (unreadable values read as their defaults) and set aside
    // before the first write, so what the user had is never written over.
    // That holds for what is no settings file at all (a pipe, a device, a
    // folder, a file past any size of ours) too: it is never waited on.
    const StoreFile::Contents contents = StoreFile::read(m_path);
    if (contents.state == StoreFile::State::missing)
        return;
    if (contents.state == StoreFile::State::refused) {
        m_damaged = true;
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(contents.bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        m_damaged = true;
        return;
    }
    const QJsonObject root = document.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QVariant value = TypedJson::decode(it.value());
        // A value that does not come back as it was written (a wrong type,
        // a list with an unreadable item) is not ours to drop on the next save.
        if (!value.isValid() || TypedJson::encode(value) != it.value())
            m_damaged = true;
        if (value.isValid())
            m_values.insert(it.key(), value);
    }
}

bool SettingsDomain::save()
{
    if (m_damaged && (QFileInfo::exists(m_path) || QFileInfo(m_path).isSymLink())) {
        if (!SetAside::damaged(m_path))
            return false;  // kept as it is; the change lives in memory only
    }
    m_damaged = false;
    QJsonObject root;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        root.insert(it.key(), TypedJson::encode(it.value()));
    return StoreFile::write(m_path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

QVariant SettingsDomain::value(const QString& key) const
{
    const QMutexLocker locker(&m_lock);
    return m_values.value(key);
}

void SettingsDomain::setValue(const QString& key, const QVariant& value)
{
    const QMutexLocker locker(&m_lock);
    if (!value.isValid())
        m_values.remove(key);
    else
        m_values.insert(key, value);
    save();
}

void SettingsDomain::remove(const QString& key)
{
    const QMutexLocker locker(&m_lock);
    if (m_values.remove(key) > 0)
        save();
}

QStringList SettingsDomain::keys() const
{
    const QMutexLocker locker(&m_lock);
    return m_values.keys();
}

} // namespace Platform
