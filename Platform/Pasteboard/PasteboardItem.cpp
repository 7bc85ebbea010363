#include "Platform/Pasteboard/PasteboardItem.h"

namespace Platform {

void PasteboardItem::setData(const QString& type, const QByteArray& data)
{
    for (auto& entry : m_entries) {
        if (entry.first == type) {
            entry.second = data;
            return;
        }
    }
    m_entries.append({type, data});
}

QStringList PasteboardItem::types() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        result.append(entry.first);
    return result;
}

bool PasteboardItem::hasType(const QString& type) const { return data(type).has_value(); }

std::optional<QByteArray> PasteboardItem::data(const QString& type) const
{
    for (const auto& entry : m_entries) {
        if (entry.first == type)
            return entry.second;
    }
    return std::nullopt;
}

std::optional<QString> PasteboardItem::string(const QString& type) const
{
    const auto bytes = data(type);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

} // namespace Platform
