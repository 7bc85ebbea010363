#pragma once

#include "Platform/Pasteboard/Pasteboard.h"

#include <QMutex>

namespace Platform {

// A pasteboard held in memory: tests and self-checks fill it as a drag
// source would fill the real one.
class MemoryPasteboard : public Pasteboard {
public:
    qint64 changeCount() const override;
    QStringList types() const override;
    QList<PasteboardItem> items() const override;
    QVariant propertyList(const QString& type) const override;
    QList<std::shared_ptr<PromiseReceiver>> promiseReceivers() const override;

    // Drops everything (items, property lists, promises) and counts one
    // change; gives the new change count.
    qint64 clearContents();
    // Adds items after those already there; does not count a change.
    void writeItems(const QList<PasteboardItem>& items);
    void setPropertyList(const QString& type, const QVariant& list);
    void addPromiseReceiver(std::shared_ptr<PromiseReceiver> receiver);

    // A drag of files: clears, then one file-URL item per URL.
    void setFileURLs(const QList<QUrl>& urls);
    // A drag of text: clears, then one text item.
    void setText(const QString& text);

private:
    mutable QMutex m_lock;
    qint64 m_changes = 0;
    QList<PasteboardItem> m_items;
    QList<std::pair<QString, QVariant>> m_lists;
    QList<std::shared_ptr<PromiseReceiver>> m_receivers;
};

} // namespace Platform
