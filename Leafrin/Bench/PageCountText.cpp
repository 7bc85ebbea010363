#include "Leafrin/Bench/PageCountText.h"

#include "ToolKit/Jobs/FileJobPlace.h"

namespace Leafrin {

QString PageCountText::summary(int pageCount, qint64 bytes)
{
    return QStringLiteral("%1 page%2 \u00B7 %3")
        .arg(pageCount)
        .arg(pageCount == 1 ? QString() : QStringLiteral("s"))
        .arg(ToolKit::FileJobPlace::size(bytes));
}

} // namespace Leafrin
