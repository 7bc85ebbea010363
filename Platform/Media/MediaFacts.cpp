#include "Platform/Media/MediaFacts.h"

#include <QRectF>

#include <cmath>

namespace Platform {

QSize MediaFacts::orientedSize() const
{
    const QRectF shown = transform.mapRect(QRectF(0, 0, naturalSize.width(), naturalSize.height()));
    return QSize(static_cast<int>(std::lround(std::abs(shown.width()))),
                 static_cast<int>(std::lround(std::abs(shown.height()))));
}

} // namespace Platform
