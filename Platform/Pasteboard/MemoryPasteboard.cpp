#include "Platform/Pasteboard/MemoryPasteboard.h"

#include "Platform/Pasteboard/PasteboardType.h"

namespace Platform {

qint64 MemoryPasteboard::changeCount() const
{
    QMutexLocker locker(&m_lock);
    return m_changes;
}

QStringList MemoryPasteboard::types() const
{
    QMutexLocker locker(&m_lock);
    QStringList result;
    for (const PasteboardItem& item : m_items) {
        for (const QString& type : item.types()) {
            if (!result.contains(type))
                result.append(type);
        }
    }
    for (const auto& list : m_lists) {
        if (!result.contains(list.first))
            result.append(list.first);
    }
    return result;
}

QList<PasteboardItem> MemoryPasteboard::items() const
{
    QMutexLocker locker(&m_lock);
    return m_items;
}

QVariant MemoryPasteboard::propertyList(const QString& type) const
{
    QMutexLocker locker(&m_lock);
    for (const auto& list : m_lists) {
        if (list.first == type)
            return list.second;
    }
    return {};
}

QList<std::shared_ptr<PromiseReceiver>> MemoryPasteboard::promiseReceivers() const
{
    QMutexLocker locker(&m_lock);
    return m_receivers;
}

qint64 MemoryPasteboard::clearContents()
{
    QMutexLocker locker(&m_lock);
    m_items.clear();
    m_lists.clear();
    m_receivers.clear();
    return ++m_changes;
}

void MemoryPasteboard::writeItems(const QList<PasteboardItem>& items)
{
    QMutexLocker locker(&m_lock);
    m_items.append(items);
}

void MemoryPasteboard::setPropertyList(const QString& type, const QVariant& list)
{
    QMutexLocker locker(&m_lock);
    for (auto& entry : m_lists) {
        if (entry.first == type) {
            entry.second = list;
            return;
        }
    }
    m_lists.append({type, list});
}

void MemoryPasteboard::addPromiseReceiver(std::shared_ptr<PromiseReceiver> receiver)
{
    QMutexLocker locker(&m_lock);
    if (receiver)
        m_receivers.append(std::move(receiver));
}

void MemoryPasteboard::setFileURLs(const QList<QUrl>& urls)
{
    clearContents();
    QList<PasteboardItem> items;
    for (const QUrl& url : urls) {
        PasteboardItem item;
        item.setData(PasteboardType::fileURL(), url.toEncoded());
        items.append(item);
    }
    writeItems(items);
}

void MemoryPasteboard::setText(const QString& text)
{
    clearContents();
    PasteboardItem item;
    item.setString(PasteboardType::string(), text);
    writeItems({item});
}

} // namespace Platform
