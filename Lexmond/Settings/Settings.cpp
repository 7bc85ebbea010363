/*
 * Keeps the current settings in memory, reads them from a store once at construction and writes
 * them back on a change; the shared instance opens the shared suite on first use.
 */
#include "Lexmond/Settings/Settings.h"

#include "ToolKit/Host/ToolStore.h"

namespace Lexmond {

Settings::Settings(std::shared_ptr<ToolKit::DefaultsStore> store, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
{
    QVariantMap stored;
    for (const QString& key : Preferences::keys())
        stored.insert(key, m_store->object(key));
    m_values = Preferences::fromDictionary(stored);
}

const std::shared_ptr<ToolKit::DefaultsStore>& Settings::suite()
{
    static const std::shared_ptr<ToolKit::DefaultsStore> store =
        ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.lexmond"));
    return store;
}

Settings& Settings::shared()
{
    static Settings settings(suite());
    return settings;
}

void Settings::setValues(const Preferences& values)
{
    if (values == m_values)
        return;
    // Held before it is written and announced, so a slot that asks for the values gets the new
    // ones, and a slot that sets them again stops at the comparison above.
    m_values = values;
    const QVariantMap pairs = values.dictionary();
    for (auto it = pairs.begin(); it != pairs.end(); ++it)
        m_store->set(it.value(), it.key());
    emit valuesChanged(m_values);
}

} // namespace Lexmond
