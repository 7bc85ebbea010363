#include "Leafrin/Bench/Incoming.h"

#include "ToolKit/Jobs/FileJobPlace.h"

namespace Leafrin {
namespace {

const QString pdfType = QStringLiteral("com.adobe.pdf");
const QString imageType = QStringLiteral("public.image");

} // namespace

Incoming::Action Incoming::action(const QList<QUrl>& urls, Tool selected)
{
    using ToolKit::FileJobPlace;
    QList<QUrl> kept;
    for (const QUrl& url : urls) {
        if (FileJobPlace::conforms(url, pdfType) || FileJobPlace::conforms(url, imageType))
            kept.append(url);
    }
    if (kept.isEmpty())
        return Action::nothing();
    if (selected == Tool::merge)
        return Action::addToMerge(kept);
    if (kept.size() == 1 && FileJobPlace::conforms(kept.first(), pdfType))
        return Action::open(kept.first());
    return Action::addToMerge(kept);
}

} // namespace Leafrin
