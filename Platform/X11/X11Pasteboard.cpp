#include "Platform/X11/X11Pasteboard.h"

#include "Platform/Files/FileTypes.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/X11/DirectSaveReceiver.h"

#include <QFileInfo>

namespace Platform::X11 {
namespace {

// The type a proposed file name's extension tells, or empty.
QString typeOfName(const QByteArray& name)
{
    return FileTypes::forExtension(QFileInfo(QString::fromUtf8(name)).suffix());
}

} // namespace

X11Pasteboard::X11Pasteboard(std::shared_ptr<DragWatcher> watcher) : m_watcher(std::move(watcher)) {}

qint64 X11Pasteboard::changeCount() const { return m_watcher->changeCount(); }

QList<PasteboardItem> X11Pasteboard::items() const
{
    QList<PasteboardItem> result;
    if (m_watcher->promisesFile()) {
        const QByteArray name = proposedName();
        PasteboardItem item;
        item.setString(PasteboardType::directSave(), QString::fromUtf8(name));
        if (const QString type = typeOfName(name); !type.isEmpty())
            item.setString(PasteboardType::promisedContentType(), type);
        result.append(item);
    }
    // URLs read for an earlier drag belong to that drag, not to this one.
    if (m_watcher->urlsChangeCount() != m_watcher->changeCount())
        return result;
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

QByteArray X11Pasteboard::proposedName() const
{
    DirectSaveDrops* drops = m_watcher->directSave();
    return drops ? drops->proposedName(m_watcher->source(), m_watcher->changeCount()) : QByteArray();
}

QList<std::shared_ptr<PromiseReceiver>> X11Pasteboard::promiseReceivers() const
{
    if (!m_watcher->promisesFile())
        return {};
    const QByteArray name = proposedName();
    return {std::make_shared<DirectSaveReceiver>(m_watcher, m_watcher->source(), name, typeOfName(name), m_limit,
                                                 m_scheduler)};
}

} // namespace Platform::X11
