#include "Leafrin/Bench/MergeItem.h"

#include "Leafrin/Bench/PageCountText.h"
#include "ToolKit/Jobs/FileJobPlace.h"

namespace Leafrin {

QString MergeItem::summary() const
{
    if (isImage)
        return QStringLiteral("Image \u00B7 ") + ToolKit::FileJobPlace::size(byteSize);
    return PageCountText::summary(document.pageCount(), byteSize);
}

} // namespace Leafrin
