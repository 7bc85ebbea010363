#include "Platform/Pasteboard/Pasteboard.h"

#include "Platform/Pasteboard/PasteboardType.h"

namespace Platform {

QList<QUrl> Pasteboard::fileURLs(const Pasteboard& on)
{
    QList<QUrl> result;
    const QString type = PasteboardType::fileURL();
    for (const PasteboardItem& item : on.items()) {
        const auto bytes = item.data(type);
        if (!bytes)
            continue;
        const QUrl url = QUrl::fromEncoded(bytes->trimmed(), QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile() && !url.toLocalFile().isEmpty())
            result.append(url);
    }
    return result;
}

} // namespace Platform
