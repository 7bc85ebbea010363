#include "Platform/X11/X11Pasteboard.h"

#include "Platform/Pasteboard/PasteboardType.h"

namespace Platform::X11 {

X11Pasteboard::X11Pasteboard(std::shared_ptr<DragWatcher> watcher) : m_watcher(std::move(watcher)) {}

qint64 X11Pasteboard::changeCount() const { return m_watcher->changeCount(); }

QList<PasteboardItem> X11Pasteboard::items() const
{
    // URLs read for an earlier drag belong to that drag, not to this one.
    if (m_watcher->urlsChangeCount() != m_watcher->changeCount())
        return {};
    QList<PasteboardItem> result;
    for (const QUrl& url : m_watcher->urls()) {
        PasteboardItem item;
        if (url.isLocalFile())
            item.setData(PasteboardType::fileURL(), url.toEncoded());
        item.setData(PasteboardType::url(), url.toEncoded());
        result.append(item);
    }
    return result;
}

QStringList X11Pasteboard::types() const
{
    QStringList result;
    for (const PasteboardItem& item : items()) {
        for (const QString& type : item.types()) {
            if (!result.contains(type))
                result.append(type);
        }
    }
    return result;
}

QVariant X11Pasteboard::propertyList(const QString&) const { return {}; }

QList<std::shared_ptr<PromiseReceiver>> X11Pasteboard::promiseReceivers() const { return {}; }

} // namespace Platform::X11
