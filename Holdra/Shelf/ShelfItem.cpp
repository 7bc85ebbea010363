#include "Holdra/Shelf/ShelfItem.h"

#include "Holdra/Shelf/Incoming.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/Settings/RawTable.h"

#include <QFile>
#include <QFileInfo>

using Platform::RawTable;

namespace Holdra {
namespace {

struct KindFacts {
    ItemKind value;
    const char* raw;
    const char* symbol;
};

constexpr KindFacts kItemKinds[] = {
    {ItemKind::file, "file", "doc"},           {ItemKind::folder, "folder", "folder"},
    {ItemKind::text, "text", "text.alignleft"}, {ItemKind::image, "image", "photo"},
    {ItemKind::link, "link", "link"},
};
static_assert(RawTable::listsEveryCase(kItemKinds));

} // namespace

QString ItemKinds::raw(ItemKind kind) { return RawTable::raw(kItemKinds, kind); }

std::optional<ItemKind> ItemKinds::from(const QString& raw) { return RawTable::from(kItemKinds, raw); }

QString ItemKinds::symbol(ItemKind kind) { return QString::fromUtf8(RawTable::entry(kItemKinds, kind).symbol); }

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
