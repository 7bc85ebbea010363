#include "Holdra/Shelf/ShelfItem.h"

#include "Holdra/Shelf/Incoming.h"
#include "Platform/Pasteboard/PasteboardType.h"

#include <QFile>
#include <QFileInfo>

namespace Holdra {
namespace {

struct KindName {
    ItemKind kind;
    const char* raw;
};

constexpr KindName kKinds[] = {
    {ItemKind::file, "file"}, {ItemKind::folder, "folder"}, {ItemKind::text, "text"},
    {ItemKind::image, "image"}, {ItemKind::link, "link"},
};

} // namespace

QString ItemKinds::raw(ItemKind kind)
{
    for (const KindName& entry : kKinds)
        if (entry.kind == kind)
            return QString::fromLatin1(entry.raw);
    return {};
}

std::optional<ItemKind> ItemKinds::from(const QString& raw)
{
    for (const KindName& entry : kKinds)
        if (raw == QLatin1String(entry.raw))
            return entry.kind;
    return std::nullopt;
}

QString ShelfItem::title() const
{
    if (!kept)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return name;
    return name.left(dot);
}

QString ShelfItem::subtitle() const
{
    if (looking)
        return QStringLiteral("Looking for it…");
    if (!missing)
        return detail;
    if (kept)
        return QStringLiteral("Missing");
    // The folder's name is the last segment of the path once its own last segment is gone.
    QString folderPath = path;
    while (folderPath.endsWith(u'/') && folderPath.size() > 1)
        folderPath.chop(1);
    const qsizetype slash = folderPath.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? QFileInfo(folderPath.left(slash)).fileName() : QString();
    return folder.isEmpty() ? QStringLiteral("Missing") : QStringLiteral("Missing · was in ") + folder;
}

Platform::PasteboardItem ShelfItem::pasteboardItem(const QUrl& file) const
{
    using Platform::PasteboardType;
    Platform::PasteboardItem item;
    item.setString(PasteboardType::fileURL(), file.toString(QUrl::FullyEncoded));
    if (kept && kind == ItemKind::text) {
        QFile source(file.toLocalFile());
        if (source.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = source.readAll();
            // Bytes that are not UTF-8 would come back changed: those words are left out.
            if (QString::fromUtf8(bytes).toUtf8() == bytes)
                item.setData(PasteboardType::string(), bytes);
        }
    } else if (kept && kind == ItemKind::link) {
        if (const std::optional<QUrl> address = Incoming::weblocAddress(file)) {
            item.setString(PasteboardType::url(), address->toString(QUrl::FullyEncoded));
            item.setString(PasteboardType::string(), address->toString(QUrl::FullyEncoded));
        }
    }
    return item;
}

} // namespace Holdra
