#include "Catch/Windows/DropPasteboard.h"

#include "Platform/Pasteboard/PasteboardType.h"

#include <QMimeData>

namespace Catch {

std::unique_ptr<Platform::MemoryPasteboard> DropPasteboard::read(const QMimeData& dropped)
{
    auto board = std::make_unique<Platform::MemoryPasteboard>();
    QList<Platform::PasteboardItem> items;
    for (const QUrl& url : dropped.urls()) {
        Platform::PasteboardItem item;
        if (url.isLocalFile())
            item.setData(Platform::PasteboardType::fileURL(), url.toEncoded());
        item.setData(Platform::PasteboardType::url(), url.toEncoded());
        items.append(item);
    }
    if (!dropped.hasUrls() && dropped.hasText()) {
        Platform::PasteboardItem item;
        item.setString(Platform::PasteboardType::string(), dropped.text());
        items.append(item);
    }
    board->writeItems(items);
    return board;
}

} // namespace Catch
